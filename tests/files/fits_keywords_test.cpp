// The header worked out before a file is written: value texts of the user
// rows, the rules that keep the file valid, cuts to the card, the fixed and
// processing keywords, and the Bayer keywords against the display's demosaic.
#include "files/fits_keywords.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "app/app_state.h"
#include "display/capture_render.h"

namespace vesto {
namespace {

// Blanks around the text and the case of its letters do not count, so " T " and "FaLsE" parse, but
// the word must match as a whole: "TRUEISH" and "Y" give an empty optional. "1" and "0" stand for
// true and false, while "2", "-1" and "1.0" are refused. An empty result means "not a logical
// value" and must not be read as false.
TEST(UserValues, Logical) {
    struct Case {
        const char* text;
        std::optional<bool> value;
    };
    const Case cases[] = {
        {"T", true},      {"t", true},      {"TRUE", true}, {"True", true}, {"yes", true},
        {"YES", true},    {"1", true},      {" T ", true},  {"F", false},   {"f", false},
        {"false", false}, {"FaLsE", false}, {"no", false},  {"No", false},  {"0", false},
        {"maybe", {}},    {"", {}},         {"2", {}},      {"Y", {}},      {"TRUEISH", {}},
        {"-1", {}},       {"1.0", {}},
    };
    // The failing text is printed in quotes so that surrounding blanks and the empty text can be
    // seen in the message.
    for (const Case& c : cases) EXPECT_EQ(parseLogical(c.text), c.value) << '"' << c.text << '"';
}

// The whole text must be one decimal number that fits 64 bits. INT64_MAX is taken and the next
// number up gives nothing, so overflow is refused and not clamped. A leading plus is allowed, but
// "+-3" is not: a parser that merely strips the plus and reads on would return -3 there.
TEST(UserValues, Integer) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    const Case cases[] = {
        {"12", 12},
        {"-7", -7},
        {"+5", 5},
        {" 42 ", 42},
        {"0", 0},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", {}},
        {"12abc", {}},
        {"12.0", {}},
        {"1e3", {}},
        {"0x10", {}},
        {"", {}},
        {"+", {}},
        {"+-3", {}},
        {"1 2", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(parseInteger(c.text), c.value) << '"' << c.text << '"';
}

// Plain and exponent forms are taken, with blanks around them ignored. "inf", "nan" and "1e999",
// which is beyond the largest double, are refused, because a FITS card has no way to write a value
// that is not finite. A decimal comma is refused too, so "1,5" does not turn into 1.
TEST(UserValues, Double) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"2000.5", 2000.5}, {"-0.25", -0.25}, {"+3", 3.0},  {" 1e3 ", 1000.0}, {".5", 0.5},
        {"12", 12.0},       {"abc", {}},      {"1,5", {}},  {"inf", {}},       {"nan", {}},
        {"1e999", {}},      {"", {}},         {"2.5x", {}}, {"+-1", {}},
    };
    // Comparing exactly is fine here, since the expected values (2000.5, -0.25, 0.5 and the whole
    // numbers) have exact binary forms.
    for (const Case& c : cases) EXPECT_EQ(parseDouble(c.text), c.value) << '"' << c.text << '"';
}

// The milliseconds keep their three digits even when they are zero. The last two values are one
// millisecond apart across the end of a leap day: 1709251199999 is still 29 February 2024, and one
// more rolls over to 1 March.
TEST(Dates, IsoUtcMilliseconds) {
    EXPECT_EQ(isoUtcMilliseconds(0), "1970-01-01T00:00:00.000");
    EXPECT_EQ(isoUtcMilliseconds(1797456605123), "2026-12-16T21:30:05.123");
    EXPECT_EQ(isoUtcMilliseconds(1709251199999), "2024-02-29T23:59:59.999");
    EXPECT_EQ(isoUtcMilliseconds(1709251200000), "2024-03-01T00:00:00.000");
}

// A date may stand alone or be followed by "T" and a full time with seconds. Second 60 passes, as
// a leap second needs it, but hour 24 does not. A decimal point must have digits after it, fields
// must be zero-padded, and a trailing "Z" is refused.
TEST(Dates, IsoForms) {
    for (const char* good :
         {"2026-12-16", "2026-12-16T21:30:05", "2026-12-16T21:30:05.123", "1999-01-31T00:00:60.5"})
        EXPECT_TRUE(isIsoDate(good)) << good;
    for (const char* bad : {"", "16/12/26", "2026-13-01", "2026-00-10", "2026-12-32", "2026-1-16",
                            "2026-12-16 21:30:05", "2026-12-16T21:30", "2026-12-16T24:00:00",
                            "2026-12-16T21:30:05.", "2026-12-16T21:30:05.1x", "2026-12-16Z"})
        EXPECT_FALSE(isIsoDate(bad)) << bad;
}

// A complete frame that the header tests start from and then change field by field. The date, the
// time and the UTC milliseconds describe the same instant, so DATE, TIME and DATE-OBS agree; keep
// them in step when changing one. Asked and sent exposure are equal, and the fields not set here,
// such as the stop time and the cooler values, keep their defaults.
FrameValues sampleFrame() {
    FrameValues frame;
    frame.FrameModel = "NVX42";
    frame.FrameExposure = 1500;
    frame.FrameAskedMs = 1500;
    frame.FrameGain = 30;
    frame.FrameOffset = 120;
    frame.FrameDate = "2026-12-16";
    frame.FrameTime = "21:30:05";
    frame.FrameTemperature = -10.1;
    frame.FrameTimestamp = "21-30-5-123";
    frame.FrameStartUtcMs = 1797456605123;
    return frame;
}

// Names in header order, repeated ones included, so that comparing two lists checks order and
// duplicates at once.
std::vector<std::string> names(const FitsHeader& header) {
    std::vector<std::string> out;
    for (const FitsKey& key : header.keys) out.push_back(key.name);
    return out;
}

// Returns the first key whose name matches exactly, case included, or null when there is none. The
// pointer goes into header.keys, so the header must outlive it and its keys must not be changed
// meanwhile. Because the first match wins, this cannot show that a keyword occurs once; tests that
// care count the keys themselves.
const FitsKey* findKey(const FitsHeader& header, std::string_view name) {
    for (const FitsKey& key : header.keys)
        if (key.name == name) return &key;
    return nullptr;
}

// Fixes the order of the file's own keywords: the eight from EXPOSURE to "Presion Time" come
// first, then the processing ones. The description has a binning but no Bayer layout, so XBINNING
// and YBINNING appear and the Bayer keywords do not.
TEST(Header, OrderWithoutUserRows) {
    FrameDescription description;
    description.binning = 2;
    const FitsHeader header = buildFitsHeader(sampleFrame(), description, {});
    const std::vector<std::string> expected = {
        "EXPOSURE",    "GAIN",         "OFFSET",   "TIME",     "DATE",     "Camera",
        "Temperature", "Presion Time", "EXPTIME",  "DATE-OBS", "CCD-TEMP", "XBINNING",
        "YBINNING",    "IMAGETYP",     "INSTRUME", "SWCREATE", "ROWORDER"};
    EXPECT_EQ(names(header), expected);
    EXPECT_TRUE(header.notes.empty());

    // GAIN, OFFSET and Temperature are written as strings although they hold numbers, while
    // EXPOSURE is an integer. Names and comments are compared letter for letter, unusual spellings
    // included, so correcting a spelling in the header code fails this test.
    const struct {
        const char* name;
        FitsKeyType type;
        const char* text;
        const char* comment;
    } strings[] = {
        {"GAIN", FitsKeyType::String, "30", "Analog Gain"},
        {"OFFSET", FitsKeyType::String, "120", "Analog Offset"},
        {"TIME", FitsKeyType::String, "21:30:05", "Begin captuer time"},
        {"DATE", FitsKeyType::String, "2026-12-16", "Capture Date"},
        {"Camera", FitsKeyType::String, "NVX42", "Camera model"},
        {"Temperature", FitsKeyType::String, "-10.1", "Begin capture temperature"},
        {"Presion Time", FitsKeyType::String, "21-30-5-123", "Begin capture Presion Time"},
        {"DATE-OBS", FitsKeyType::String, "2026-12-16T21:30:05.123", "Start of exposure, UTC"},
        {"IMAGETYP", FitsKeyType::String, "Light Frame", "Type of image"},
        {"INSTRUME", FitsKeyType::String, "NVX42", "Camera model"},
        {"SWCREATE", FitsKeyType::String, "VESTO V3.28", "Program that wrote the file"},
        {"ROWORDER", FitsKeyType::String, "TOP-DOWN", "First row written is the top row"},
    };
    for (const auto& s : strings) {
        const FitsKey* key = findKey(header, s.name);
        // Ends the test on a missing key, before the lines below dereference the pointer.
        ASSERT_NE(key, nullptr) << s.name;
        EXPECT_EQ(key->type, s.type) << s.name;
        EXPECT_EQ(key->text, s.text) << s.name;
        EXPECT_EQ(key->comment, s.comment) << s.name;
    }
    EXPECT_EQ(findKey(header, "EXPOSURE")->type, FitsKeyType::Integer);
    EXPECT_EQ(findKey(header, "EXPOSURE")->integer, 1500);
    EXPECT_EQ(findKey(header, "EXPOSURE")->comment, "Total Exposure Time[ms]");
    EXPECT_EQ(findKey(header, "EXPTIME")->type, FitsKeyType::Double);
    // EXPTIME is in seconds and EXPOSURE in milliseconds: 1500 becomes 1.5.
    EXPECT_DOUBLE_EQ(findKey(header, "EXPTIME")->number, 1.5);
    // The frame has no separate sensor value here, so CCD-TEMP falls back to FrameTemperature.
    EXPECT_DOUBLE_EQ(findKey(header, "CCD-TEMP")->number, -10.1);
    EXPECT_EQ(findKey(header, "XBINNING")->integer, 2);
    EXPECT_EQ(findKey(header, "YBINNING")->integer, 2);
}

// Processing keywords disappear when their value is unknown, whereas the fixed Camera and
// Temperature cards stay with an empty text. A FrameTemperature of 0.0 counts as "no reading" as
// long as FrameCcdTemperature is not set, so CCD-TEMP must not claim zero degrees.
TEST(Header, ProcessingKeywordsFollowTheFrame) {
    FrameValues frame = sampleFrame();
    frame.FrameStartUtcMs = 0;     // no start time: no DATE-OBS
    frame.FrameModel = "";         // no camera: no INSTRUME
    frame.FrameTemperature = 0.0;  // no sensor reading and an empty card: no CCD-TEMP
    FrameDescription description;  // binning unknown: no XBINNING/YBINNING
    description.darkFrame = true;
    const FitsHeader header = buildFitsHeader(frame, description, {});
    for (const char* absent : {"DATE-OBS", "INSTRUME", "XBINNING", "YBINNING", "BAYERPAT",
                               "XBAYROFF", "YBAYROFF", "COMMENT", "CCD-TEMP"})
        EXPECT_EQ(findKey(header, absent), nullptr) << absent;
    EXPECT_EQ(findKey(header, "IMAGETYP")->text, "Dark Frame");
    EXPECT_EQ(findKey(header, "Camera")->text, "");
    EXPECT_EQ(findKey(header, "Temperature")->text, "");
}

// EXPTIME is the light the frame collected: the integration asked for (the
// camera adds back what the trim took from EXPOSURE), or the time until STOP,
// which a comment card then tells.
TEST(Header, ExposureTimeIsTheIntegrationCollected) {
    struct Case {
        std::uint32_t sent, asked;
        std::optional<std::uint32_t> stopped;
        double exptime;
        const char* comment;  // nullptr: no comment card
    };
    // In the first row the camera was sent 1990 ms for the 2000 ms asked: EXPOSURE tells 1990 and
    // EXPTIME 2.0. In the last row the stop came at 0 ms, which is still a stop: EXPTIME becomes 0
    // and the comment is written. The code must therefore ask whether a stop time is present, not
    // whether it differs from zero.
    const Case cases[] = {
        {1990, 2000, std::nullopt, 2.0, nullptr},
        {9, 9, std::nullopt, 0.009, nullptr},
        {59990, 60000, 5500, 5.5, "Exposure ended by STOP after 5.5 s of the 60 s asked"},
        {1800000, 1800000, 0, 0.0, "Exposure ended by STOP after 0 s of the 1800 s asked"},
    };
    for (const Case& c : cases) {
        FrameValues frame = sampleFrame();
        frame.FrameExposure = c.sent;
        frame.FrameAskedMs = c.asked;
        frame.FrameStoppedMs = c.stopped;
        const FitsHeader header = buildFitsHeader(frame, {}, {});
        EXPECT_EQ(findKey(header, "EXPOSURE")->integer, c.sent);
        EXPECT_DOUBLE_EQ(findKey(header, "EXPTIME")->number, c.exptime);
        const FitsKey* comment = findKey(header, "COMMENT");
        if (c.comment == nullptr) {
            EXPECT_EQ(comment, nullptr);
        } else {
            ASSERT_NE(comment, nullptr);
            EXPECT_EQ(comment->type, FitsKeyType::Comment);
            EXPECT_EQ(comment->text, c.comment);
        }
    }
}

// Milliseconds as seconds with the trailing zeros dropped, and the point too when nothing follows
// it: 5500 gives "5.5" and 60000 gives "60". 1800001 needs seven digits; the six that "%g" prints
// by default would lose its last millisecond.
TEST(Header, SecondsText) {
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, "0"},        {5500, "5.5"}, {60000, "60"},
        {1234, "1.234"}, {10, "0.01"},  {1800001, "1800.001"},
    };
    for (const auto& [ms, text] : cases) EXPECT_EQ(secondsText(ms), text) << ms;
}

// Binning and the dark flag are carried over from the frame, and a frame that tells of no Bayer
// mosaic must leave the layout empty, which keeps the three Bayer keywords out of the header.
TEST(Header, DescribedByTheFrameValues) {
    FrameValues frame = sampleFrame();
    frame.FrameBin = 3;
    frame.FrameDark = true;
    const FrameDescription d = describeFrame(frame);
    EXPECT_EQ(d.binning, 3);
    EXPECT_TRUE(d.darkFrame);
    EXPECT_FALSE(d.bayer);
}

// The sensor's value as a number, also at 0.0 where the "##.#" text is
// empty; the target and the drive only while the cooler regulates.
TEST(Header, CoolerKeywordsFromTheFramesValues) {
    struct Case {
        const char* name;
        std::optional<double> sensor, target, power;
        std::vector<std::string> present;
        double ccdTemp;
    };
    // The optionals decide what is written: a sensor value of 0.0 is a reading and gives CCD-TEMP,
    // while an absent target or power gives no keyword. Values are rounded to two decimals, so
    // -9.8234 becomes -9.82.
    const Case cases[] = {
        {"regulating", -9.8234, -10.0, 74.7451, {"CCD-TEMP", "SET-TEMP", "COOLPWR"}, -9.82},
        {"at zero degrees", 0.0, std::nullopt, std::nullopt, {"CCD-TEMP"}, 0.0},
        {"driven by hand", 19.99, std::nullopt, std::nullopt, {"CCD-TEMP"}, 19.99},
    };
    for (const Case& c : cases) {
        FrameValues frame = sampleFrame();
        // Empties the fallback temperature, so CCD-TEMP can come from FrameCcdTemperature alone.
        frame.FrameTemperature = 0.0;
        frame.FrameCcdTemperature = c.sensor;
        frame.FrameSetTemperature = c.target;
        frame.FrameCoolerPower = c.power;
        const FitsHeader header = buildFitsHeader(frame, {}, {});
        for (const char* name : {"CCD-TEMP", "SET-TEMP", "COOLPWR"}) {
            const bool wanted =
                std::find(c.present.begin(), c.present.end(), name) != c.present.end();
            EXPECT_EQ(findKey(header, name) != nullptr, wanted) << c.name << " " << name;
        }
        EXPECT_DOUBLE_EQ(findKey(header, "CCD-TEMP")->number, c.ccdTemp) << c.name;
        EXPECT_EQ(findKey(header, "CCD-TEMP")->type, FitsKeyType::Double) << c.name;
    }
    FrameValues frame = sampleFrame();
    frame.FrameCcdTemperature = -9.8234;
    frame.FrameSetTemperature = -10.0;
    frame.FrameCoolerPower = 74.7451;
    const FitsHeader header = buildFitsHeader(frame, {}, {});
    EXPECT_DOUBLE_EQ(findKey(header, "SET-TEMP")->number, -10.0);
    EXPECT_EQ(findKey(header, "SET-TEMP")->comment, "Cooler target temperature [C]");
    // Rounded and not truncated: 74.7451 would otherwise give 74.74.
    EXPECT_DOUBLE_EQ(findKey(header, "COOLPWR")->number, 74.75);
    EXPECT_EQ(findKey(header, "COOLPWR")->comment, "Cooler drive at start [%]");
    // They follow CCD-TEMP among the processing keywords.
    const std::vector<std::string> all = names(header);
    const auto at = std::find(all.begin(), all.end(), "CCD-TEMP");
    // Must hold before the iterator is moved on and read below.
    ASSERT_NE(at, all.end());
    EXPECT_EQ(*(at + 1), "SET-TEMP");
    EXPECT_EQ(*(at + 2), "COOLPWR");
}

// A user row may give them, as a number; ours then stay out.
TEST(Header, UserRowsCanGiveTheCoolerKeywords) {
    FrameValues frame = sampleFrame();
    frame.FrameSetTemperature = -10.0;
    frame.FrameCoolerPower = 50.0;
    const FitsHeader header = buildFitsHeader(
        frame, {}, {{"SET-TEMP", "-20", "TDOUBLE", "mine"}, {"COOLPWR", "lots", "TSTRING", ""}});
    // Gathers all matches, since a lookup of the first would not reveal a second SET-TEMP further
    // down.
    std::vector<const FitsKey*> setTemps;
    for (const FitsKey& key : header.keys)
        if (key.name == "SET-TEMP") setTemps.push_back(&key);
    ASSERT_EQ(setTemps.size(), 1u);
    EXPECT_EQ(setTemps[0]->comment, "mine");
    EXPECT_FALSE(header.notes.empty());  // COOLPWR must be a number: that row is not written
    EXPECT_DOUBLE_EQ(findKey(header, "COOLPWR")->number, 50.0);
}

// DATE is a fixed keyword, but it is dropped when its text is no ISO date, because a FITS verifier
// objects to a malformed DATE. The note carries no row number, as the value comes from the frame
// and not from a user row.
TEST(Header, DateThatIsNoIsoDateIsLeftOut) {
    FrameValues frame = sampleFrame();
    for (const char* date : {"", "16/12/26"}) {
        frame.FrameDate = date;
        const FitsHeader header = buildFitsHeader(frame, {}, {});
        EXPECT_EQ(findKey(header, "DATE"), nullptr);
        ASSERT_EQ(header.notes.size(), 1u);
        EXPECT_EQ(header.notes[0],
                  "Warn:DATE not written, \"" + std::string(date) + "\" is not a date YYYY-MM-DD");
    }
}

// An empty value skips its row without a note, and an empty keyword ends the list, so NEVER is not
// reached and nothing is reported about it. The written rows keep their order and stand in front
// of EXPOSURE. The type column decides how the value text is stored.
TEST(Header, UserRowsComeFirstAndStopAtAnEmptyKeyword) {
    const std::vector<UserKeyword> rows = {
        {"OBJECT", "M31", "TSTRING", "name of observed object"},
        {"AUTHOR", "", "TSTRING", "author of the data"},  // no value: skipped quietly
        {"EXTVER", "12", "TINT", "version"},
        {"EQUINOX", "2000.5", "TDOUBLE", "equinox"},
        {"FLIPPED", "yes", "TLOGICAL", "mirror"},
        {"", "after the end", "TSTRING", ""},
        {"NEVER", "x", "TSTRING", ""},
    };
    const FitsHeader header = buildFitsHeader(sampleFrame(), {}, rows);
    const std::vector<std::string> all = names(header);
    // Guards the range of five names taken from the list below.
    ASSERT_GE(all.size(), 5u);
    EXPECT_EQ((std::vector<std::string>(all.begin(), all.begin() + 5)),
              (std::vector<std::string>{"OBJECT", "EXTVER", "EQUINOX", "FLIPPED", "EXPOSURE"}));
    EXPECT_EQ(findKey(header, "NEVER"), nullptr);
    EXPECT_TRUE(header.notes.empty());
    EXPECT_EQ(findKey(header, "OBJECT")->text, "M31");
    EXPECT_EQ(findKey(header, "OBJECT")->comment, "name of observed object");
    EXPECT_EQ(findKey(header, "EXTVER")->type, FitsKeyType::Integer);
    EXPECT_EQ(findKey(header, "EXTVER")->integer, 12);
    EXPECT_EQ(findKey(header, "EQUINOX")->type, FitsKeyType::Double);
    EXPECT_EQ(findKey(header, "EQUINOX")->number, 2000.5);
    EXPECT_EQ(findKey(header, "FLIPPED")->type, FitsKeyType::Logical);
    EXPECT_TRUE(findKey(header, "FLIPPED")->logical);
}

// Each row alone: is it written, and what does status panel 6 hear about it.
TEST(Header, RowsSkippedWithTheirReason) {
    struct Case {
        UserKeyword row;
        const char* note;  // empty: written without a note
    };
    // The checks cover the keyword's characters, reserved structure names, the data type, and the
    // type or form a known keyword demands. Names are matched without regard to case, so "bzero"
    // is reserved, but notes repeat them as typed. A keyword of blanks is reported as invalid with
    // its name trimmed to nothing, unlike the empty keyword that ends the list. Whole numbers pass
    // where a number is wanted, as EQUINOX with TINT shows, but not the reverse, as EXTLEVEL with
    // 1.5 shows.
    const Case cases[] = {
        {{"EXTVER", "12abc", "TINT", ""},
         "Warn:Row 1 EXTVER skipped, \"12abc\" is not a whole number"},
        {{"CRVAL1", "abc", "TDOUBLE", ""}, "Warn:Row 1 CRVAL1 skipped, \"abc\" is not a number"},
        {{"FLIP", "maybe", "TLOGICAL", ""},
         "Warn:Row 1 FLIP skipped, \"maybe\" is not T/F, true/false, yes/no or 1/0"},
        {{"FILTER", "R", "TFLOAT", ""},
         "Warn:Row 1 FILTER skipped, data type \"TFLOAT\" is not TSTRING, TINT, TDOUBLE or "
         "TLOGICAL"},
        {{"FILTER", "R", "", ""},
         "Warn:Row 1 FILTER skipped, data type \"\" is not TSTRING, TINT, TDOUBLE or TLOGICAL"},
        {{"FILTER", "R", " tstring ", ""}, ""},
        {{"A=B", "1", "TSTRING", ""},
         "Warn:Row 1 A=B skipped, a keyword holds only letters, digits, \"-\", \"_\" and single "
         "blanks"},
        {{"A  B", "1", "TSTRING", ""},
         "Warn:Row 1 A  B skipped, a keyword holds only letters, digits, \"-\", \"_\" and single "
         "blanks"},
        {{"   ", "1", "TSTRING", ""},
         "Warn:Row 1  skipped, a keyword holds only letters, digits, \"-\", \"_\" and single "
         "blanks"},
        {{"HIERARCH X", "1", "TSTRING", ""},
         "Warn:Row 1 HIERARCH X skipped, HIERARCH is added by the writer"},
        {{"NAXIS1", "3", "TINT", ""},
         "Warn:Row 1 NAXIS1 skipped, the file's structure sets this keyword"},
        {{"EXTEND", "T", "TLOGICAL", ""},
         "Warn:Row 1 EXTEND skipped, the file's structure sets this keyword"},
        {{"bzero", "0", "TINT", ""},
         "Warn:Row 1 bzero skipped, the file's structure sets this keyword"},
        {{"XTENSION", "IMAGE", "TSTRING", ""},
         "Warn:Row 1 XTENSION skipped, the file's structure sets this keyword"},
        {{"TTYPE3", "x", "TSTRING", ""},
         "Warn:Row 1 TTYPE3 skipped, the file's structure sets this keyword"},
        {{"TTYPEn", "x", "TSTRING", ""}, ""},  // not an indexed name: a keyword of its own
        {{"EQUINOX", "J2000", "TSTRING", ""},
         "Warn:Row 1 EQUINOX skipped, this keyword takes a number, not TSTRING"},
        {{"EQUINOX", "2000", "TINT", ""}, ""},
        {{"EXTLEVEL", "1.5", "TDOUBLE", ""},
         "Warn:Row 1 EXTLEVEL skipped, this keyword takes a whole number"},
        {{"CD1_2", "T", "TLOGICAL", ""},
         "Warn:Row 1 CD1_2 skipped, this keyword does not take T or F"},
        {{"DATE-OBS", "16/12/26", "TSTRING", ""},
         "Warn:Row 1 DATE-OBS skipped, \"16/12/26\" is not a date YYYY-MM-DD[Thh:mm:ss]"},
        {{"DATE-OBS", "2026-12-16T01:02:03", "TSTRING", ""}, ""},
        {{"DATE-END", "5", "TINT", ""},
         "Warn:Row 1 DATE-END skipped, this keyword takes a date text"},
        {{"OBJECT", "12", "TINT", ""},
         "Warn:Row 1 OBJECT skipped, this keyword takes a text, not TINT"},
        {{"ctype2", "1.5", "TDOUBLE", ""},
         "Warn:Row 1 ctype2 skipped, this keyword takes a text, not TDOUBLE"},
        {{"BAYERPAT", "T", "TLOGICAL", ""},
         "Warn:Row 1 BAYERPAT skipped, this keyword takes a text, not TLOGICAL"},
        {{"lower_case-ok", "v", "TSTRING", ""}, ""},
        {{"Two Words", "v", "TSTRING", ""}, ""},
    };
    for (const Case& c : cases) {
        const FitsHeader header = buildFitsHeader(sampleFrame(), {}, {c.row});
        const bool written = std::string_view(c.note).empty();
        const std::string name(c.row.keyword);
        // Without a written user row the header starts with EXPOSURE, so a different first name
        // means that the row went in.
        const bool found = !header.keys.empty() && header.keys.front().name != "EXPOSURE";
        EXPECT_EQ(found, written) << name;
        if (written) {
            // The message after the check is evaluated on failure alone, when there is at least
            // one note, so front() is not called on an empty list.
            EXPECT_TRUE(header.notes.empty()) << name << ": " << header.notes.front();
        } else {
            ASSERT_EQ(header.notes.size(), 1u) << name;
            EXPECT_EQ(header.notes[0], c.note);
        }
    }
}

// The form met first is kept for the whole header: PC1_1 settles it, CD1_1 is refused, and PC2_2
// still goes in after the refusal. The two forms are alternative descriptions of the same
// transformation, and the FITS standard does not allow them together.
TEST(Header, CoordinateMatrixInOneFormOnly) {
    const FitsHeader header = buildFitsHeader(sampleFrame(), {},
                                              {{"PC1_1", "1", "TDOUBLE", ""},
                                               {"CD1_1", "0.001", "TDOUBLE", ""},
                                               {"PC2_2", "1", "TDOUBLE", ""}});
    EXPECT_EQ(header.keys[0].name, "PC1_1");
    EXPECT_EQ(header.keys[1].name, "PC2_2");
    EXPECT_EQ(header.notes, std::vector<std::string>{
                                "Warn:Row 2 CD1_1 skipped, PCi_j and CDi_j keywords do not go "
                                "together"});
}

// HISTORY and COMMENT cards hold free text without a value, so the data type of the row is not
// applied: "12" given as TINT stays the text "12". The keyword is recognised in lower case too.
TEST(Header, CommentaryRowsCarryTextOnly) {
    const FitsHeader header = buildFitsHeader(
        sampleFrame(), {},
        {{"HISTORY", "dark subtracted", "TSTRING", "processing history of the data"},
         {"comment", "12", "TINT", "a note"}});
    ASSERT_GE(header.keys.size(), 2u);
    EXPECT_EQ(header.keys[0].type, FitsKeyType::History);
    EXPECT_EQ(header.keys[0].text, "dark subtracted");
    EXPECT_EQ(header.keys[1].type, FitsKeyType::Comment);
    EXPECT_EQ(header.keys[1].text, "12");
}

TEST(Header, TextsCutToTheCard) {
    const std::string long100(100, 'x');
    // A standard card leaves 68 characters inside the quotes; a quote counts twice.
    std::string quotes = std::string(67, 'a') + "'b";
    const std::string name39(39, 'K');
    const FitsHeader header = buildFitsHeader(sampleFrame(), {},
                                              {{"OBJECT", long100, "TSTRING", long100},
                                               {"ORIGIN", quotes, "TSTRING", ""},
                                               {name39 + "TAIL", "v", "TSTRING", ""},
                                               {name39, long100, "TSTRING", ""}});
    EXPECT_EQ(header.keys[0].text, std::string(68, 'x'));
    // The comment is cut to 72 characters without a note; the expected notes below mention the
    // value alone.
    EXPECT_EQ(header.keys[0].comment, std::string(72, 'x'));
    EXPECT_EQ(header.keys[1].text, std::string(67, 'a'));  // "''" would not fit
    // The name is cut to 39 characters and then equals that of row 4. Both rows are still written,
    // so user rows do not replace one another.
    EXPECT_EQ(header.keys[2].name, name39);
    // "HIERARCH " + 39 + " = " leaves 80 - 51 - 2 quotes.
    EXPECT_EQ(header.keys[3].text, std::string(27, 'x'));
    const std::vector<std::string> expected = {
        "Warn:Row 1 OBJECT value cut to 68 characters",
        "Warn:Row 2 ORIGIN value cut to 67 characters",
        "Warn:Row 3 " + name39 + "TAIL keyword cut to 39 characters",
        "Warn:Row 4 " + name39 + " value cut to 27 characters",
    };
    EXPECT_EQ(header.notes, expected);
}

TEST(Header, CharactersOutsideAsciiBecomeQuestionMarks) {
    const FitsHeader header =
        buildFitsHeader(sampleFrame(), {},
                        {{"OBJECT", "M31 \xE4\xBB\x99\xE5\xA5\xB3\xE5\xBA\xA7 \xC3\xA9\tx\xFF",
                          "TSTRING", "Andr\xC3\xB4mede"}});
    EXPECT_EQ(header.keys[0].text, "M31 ??? ??x?");
    EXPECT_EQ(header.keys[0].comment, "Andr?mede");
    ASSERT_EQ(header.notes.size(), 1u);
    EXPECT_EQ(header.notes[0],
              "Warn:Row 1 OBJECT characters a FITS header cannot hold became \"?\"");
}

// Overriding ignores case, so "Instrume" keeps INSTRUME out and stays as the user typed it.
// XBINNING replaces its own counterpart alone, but BAYERPAT also removes both offsets: they say
// where the file starts within the program's pattern and would shift the user's pattern wrongly.
TEST(Header, UserRowsOverrideProcessingKeywords) {
    FrameDescription description;
    description.binning = 1;
    description.bayer = BayerLayout{"RGGB", 1, 0};
    const FitsHeader header = buildFitsHeader(sampleFrame(), description,
                                              {{"Instrume", "My camera", "TSTRING", ""},
                                               {"SWCREATE", "my tool", "TSTRING", ""},
                                               {"XBINNING", "1", "TINT", ""},
                                               {"BAYERPAT", "BGGR", "TSTRING", ""}});
    int instrume = 0, swcreate = 0;
    for (const FitsKey& key : header.keys) {
        // The comparison adds 0 or 1, which counts the keys under either spelling.
        instrume += key.name == "Instrume" || key.name == "INSTRUME";
        swcreate += key.name == "SWCREATE";
    }
    EXPECT_EQ(instrume, 1);
    EXPECT_EQ(swcreate, 1);
    EXPECT_EQ(findKey(header, "Instrume")->text, "My camera");
    EXPECT_EQ(findKey(header, "SWCREATE")->text, "my tool");
    EXPECT_NE(findKey(header, "YBINNING"), nullptr);  // only the one the user gave is left out
    EXPECT_EQ(findKey(header, "XBAYROFF"), nullptr);  // the Bayer three go together
    EXPECT_EQ(findKey(header, "YBAYROFF"), nullptr);
}

// The Bayer keywords close the program's own list, and the offsets go out as integers just as the
// layout holds them.
TEST(Header, BayerKeywords) {
    FrameDescription description;
    description.bayer = BayerLayout{"GRBG", 1, 0};
    const FitsHeader header = buildFitsHeader(sampleFrame(), description, {});
    const std::vector<std::string> all = names(header);
    const std::vector<std::string> tail(all.end() - 3, all.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"BAYERPAT", "XBAYROFF", "YBAYROFF"}));
    EXPECT_EQ(findKey(header, "BAYERPAT")->text, "GRBG");
    EXPECT_EQ(findKey(header, "XBAYROFF")->integer, 1);
    EXPECT_EQ(findKey(header, "YBAYROFF")->integer, 0);
}

// The writers describe the frame held in the open mode's buffer.
TEST(Header, FromAppState) {
    // App is shared by the whole program, so it is reset before the test and again at the end, to
    // keep these values from leaking into later tests.
    resetAppState();
    // Three different gains show which buffer was read for a mode.
    App.CaptureFrame.Values.FrameGain = 7;
    App.PreviewFrame.Values.FrameGain = 8;
    App.FocusFrame.Values.FrameGain = 9;
    const std::pair<const char*, int> modes[] = {{"Capture", 7}, {"Preview", 8}, {"Focus", 9}};
    for (const auto& [mode, gain] : modes) {
        App.ModeName = mode;
        EXPECT_EQ(frameHeaderFromApp().FrameGain, gain) << mode;
    }
    resetAppState();
}

// The model name has to be compared in full: NVX42L and NVX42 share a prefix but have different
// patterns. The offsets are the parity of the cut's corner, because the mosaic repeats every two
// samples: x 5 gives 1 and y 12 gives 0.
TEST(Bayer, PatternPerModel) {
    EXPECT_EQ(bayerPatternForModel("NVX42L"), "GBRG");
    EXPECT_EQ(bayerPatternForModel("NVX45"), "GBRG");
    EXPECT_EQ(bayerPatternForModel("NVX57"), "GRBG");
    EXPECT_EQ(bayerPatternForModel("NVX42"), "RGGB");
    const BayerLayout layout = bayerLayout("NVX57", 5, 12);
    EXPECT_EQ(layout.pattern, "GRBG");
    EXPECT_EQ(layout.xOffset, 1);
    EXPECT_EQ(layout.yOffset, 0);
}

// The colour a processing program reads for sample (x, y) of the file.
char colourAt(const BayerLayout& layout, int x, int y) {
    const int column = (x + layout.xOffset) & 1;
    const int row = (y + layout.yOffset) & 1;
    return layout.pattern[static_cast<std::size_t>(row * 2 + column)];
}

// A mosaic lit only where the display's demosaic code expects red must turn
// red on screen, and a rectangle cut from it must read red at the same
// samples through BAYERPAT and the offsets.
TEST(Bayer, KeywordsAgreeWithTheDisplayDemosaic) {
    for (const char* model : {"NVX42", "NVX42L", "NVX45", "NVX57"}) {
        const std::string pattern = bayerPatternForModel(model);
        // Zero offsets describe the uncut frame, where the pattern starts at the first sample.
        const BayerLayout whole{pattern, 0, 0};
        cv::Mat mosaic(8, 8, CV_8UC1, cv::Scalar(0));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (colourAt(whole, x, y) == 'R') mosaic.at<std::uint8_t>(y, x) = 255;
        cv::Mat bgr;
        // The conversion code comes from the display's own function and the mosaic from the
        // keyword's pattern, so a mismatch between the two shows up as a wrong colour. OpenCV
        // names its Bayer codes after pixels of the second row, so a code's name need not resemble
        // the BAYERPAT text.
        cv::cvtColor(mosaic, bgr, bayerCodeForModel(model));
        // A pixel away from the border has all its neighbours for interpolation. Red comes out as
        // 255 whether the pixel is a red sample or an average of red ones, and green and blue stay
        // 0. The channel order is blue, green, red.
        const cv::Vec3b centre = bgr.at<cv::Vec3b>(4, 4);
        EXPECT_EQ(centre, cv::Vec3b(0, 0, 255)) << model;

        // The first four corners cover the possible parities; (1, 0) and (0, 1) together would
        // expose swapped offsets. (3, 2) checks that a larger corner is reduced to its parity.
        // Sample (x, y) of the cut is sample (x + x0, y + y0) of the full mosaic.
        for (const auto& [x0, y0] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}, {3, 2}}) {
            const BayerLayout cut = bayerLayout(model, x0, y0);
            for (int y = 0; y + y0 < 8; ++y)
                for (int x = 0; x + x0 < 8; ++x)
                    EXPECT_EQ(colourAt(cut, x, y) == 'R',
                              mosaic.at<std::uint8_t>(y + y0, x + x0) == 255)
                        << model << " cut at " << x0 << "," << y0;
        }
    }
}

// A network camera's own keywords follow ours; where ours (or a user row)
// give the name, or the header already holds the commentary text, they stay out.
TEST(Header, DeviceKeywordsAddOnlyWhatTheHeaderLacks) {
    using Kind = DeviceKeyword::Kind;
    FrameValues frame = sampleFrame();
    frame.FrameStoppedMs = 700;  // our COMMENT card, which the camera repeats
    // EXPTIME and OBJECT are already taken, BADNUM does not parse as an integer, the first COMMENT
    // repeats the stop card, and the third repeats the second. XBINNING is accepted because the
    // description gives no binning. HISTORY is kept although its text equals a COMMENT, so
    // commentary texts are compared within their own kind.
    frame.FrameDeviceKeywords = {
        {"EXPTIME", Kind::Real, "9.0", "the camera's own"},
        {"OBJECT", Kind::Text, "M 31", "user row"},
        {"TELESCOP", Kind::Text, "Telescope Simulator", "Telescope name"},
        {"PIXSIZE1", Kind::Real, "5.200000E+00", "Pixel Size 1 (microns)"},
        {"XBINNING", Kind::Integer, "2", "Binning factor in width"},
        {"COOLED", Kind::Logical, "T", ""},
        {"BADNUM", Kind::Integer, "twelve", "not a number: left out"},
        {"COMMENT", Kind::Comment, "Exposure ended by STOP after 0.7 s of the 1.5 s asked", ""},
        {"COMMENT", Kind::Comment, "Generated by INDI", ""},
        {"COMMENT", Kind::Comment, "Generated by INDI", ""},
        {"HISTORY", Kind::History, "Generated by INDI", ""},
    };
    const FitsHeader header = buildFitsHeader(frame, {}, {{"OBJECT", "M 42", "TSTRING", "mine"}});
    // The same header without the camera's keywords serves as the baseline, so the test does not
    // need its own list of the program's keywords and keeps working when that list grows.
    const FitsHeader ours = [&] {
        FrameValues plain = frame;
        plain.FrameDeviceKeywords.clear();
        return buildFitsHeader(plain, {}, {{"OBJECT", "M 42", "TSTRING", "mine"}});
    }();
    ASSERT_GE(header.keys.size(), ours.keys.size());
    // Ours first, unchanged.
    for (std::size_t i = 0; i < ours.keys.size(); ++i)
        EXPECT_EQ(header.keys[i].name, ours.keys[i].name) << i;
    EXPECT_EQ(findKey(header, "OBJECT")->text, "M 42");
    // Taken from the stop time of 700 ms and not from the camera's 9.0.
    EXPECT_DOUBLE_EQ(findKey(header, "EXPTIME")->number, 0.7);
    const std::vector<std::string> all = names(header);
    // What follows the baseline is exactly what the camera added, in the camera's order; a
    // repeated or refused keyword would show up here.
    EXPECT_EQ(
        std::vector<std::string>(all.begin() + static_cast<long>(ours.keys.size()), all.end()),
        (std::vector<std::string>{"TELESCOP", "PIXSIZE1", "XBINNING", "COOLED", "COMMENT",
                                  "HISTORY"}));
    const FitsKey& telescope = *findKey(header, "TELESCOP");
    EXPECT_EQ(telescope.type, FitsKeyType::String);
    EXPECT_EQ(telescope.text, "Telescope Simulator");
    EXPECT_EQ(telescope.comment, "Telescope name");
    EXPECT_EQ(findKey(header, "PIXSIZE1")->type, FitsKeyType::Double);
    EXPECT_DOUBLE_EQ(findKey(header, "PIXSIZE1")->number, 5.2);
    EXPECT_EQ(findKey(header, "XBINNING")->type, FitsKeyType::Integer);
    EXPECT_EQ(findKey(header, "XBINNING")->integer, 2);
    EXPECT_EQ(findKey(header, "COOLED")->type, FitsKeyType::Logical);
    EXPECT_TRUE(findKey(header, "COOLED")->logical);
    // The last two keys are the COMMENT and the HISTORY that were added.
    EXPECT_EQ(header.keys[all.size() - 2].text, "Generated by INDI");
    EXPECT_EQ(header.keys.back().type, FitsKeyType::History);
}

}  // namespace
}  // namespace vesto
