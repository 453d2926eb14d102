// The FITS writers on real files: every file is checked by fitsverify and
// read back with astropy (samples, size and keywords); the clash rename, the
// probe and the writes that fail must leave no file behind.
#include "files/fits_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/app_state.h"
#include "tests/files/fits_check.h"
#include "tests/platform/folder_events.h"

namespace vesto {
namespace {

namespace fs = std::filesystem;
using test::AstropyCard;
using test::AstropyFile;

// A decoded frame whose samples differ from their neighbours, with both ends
// of the range in it.
std::vector<std::uint8_t> makeFrame(int width, int height) {
    // Two bytes hold one sample. The factors are widened to size_t before the multiplication, so
    // the size of a large frame is not computed in int.
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(width) *
                                    static_cast<std::size_t>(height) * 2);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The sum is formed in int and cut to 16 bits, so tall frames wrap round instead of
            // saturating: x = 0, y = 7 gives 67778, which is stored as 2242.
            std::uint16_t v = static_cast<std::uint16_t>(x * 131 + y * 7919 + 12345);
            // The first sample is forced to 0 and the last to 65535. With the offset of 32768 they
            // are stored as -32768 and 32767, the two ends of a signed 16-bit value.
            if (x == 0 && y == 0) v = 0;
            if (x == width - 1 && y == height - 1) v = 65535;
            // Byte offset of a sample in row order, two bytes apiece: x = 2, y = 1 in a frame 7
            // wide gives (7 + 2) * 2 = 18. The low byte goes first, which is the order the writers
            // take their input in.
            const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 2;
            frame[at] = static_cast<std::uint8_t>(v & 0xff);
            frame[at + 1] = static_cast<std::uint8_t>(v >> 8);
        }
    }
    return frame;
}

// Names in the folder itself, without its subfolders. Names that start with a dot are included, so
// a hidden temporary file left by a writer or a probe makes the comparison fail.
std::vector<std::string> listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // The directory iterator promises no order, so the names are sorted before tests compare them
    // with fixed lists.
    std::sort(names.begin(), names.end());
    return names;
}

// The file is read in binary mode. One that cannot be opened gives an empty string, not an error,
// so a comparison with expected text fails. The extra parentheses keep the line from being parsed
// as a function declaration.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Warnings count as failures as well as errors. The checks are non-fatal, so a test goes on after
// a bad file, and the report is printed with the failure.
void expectClean(const std::string& path) {
    const test::VerifyReport report = test::runFitsverify(path);
    EXPECT_EQ(report.errors, 0) << report.output;
    EXPECT_EQ(report.warnings, 0) << report.output;
}

// The keywords after cfitsio's own (SIMPLE ... BSCALE), in file order.
std::vector<std::string> ourKeywords(const AstropyFile& file) {
    std::vector<std::string> names;
    bool after = false;
    for (const AstropyCard& card : file.cards) {
        // The name is pushed before the flag is set, so BSCALE itself stays out of the list. A
        // file without BSCALE gives an empty list.
        if (after) names.push_back(card.keyword);
        if (card.keyword == "BSCALE") after = true;
    }
    return names;
}

// The type is checked apart from the value because both arrive as text: a gain written as the
// string "30" and one written as the integer 30 differ in the type alone.
void expectCard(const AstropyFile& file, const std::string& keyword, const std::string& type,
                const std::string& value) {
    const AstropyCard card = file.only(keyword);
    EXPECT_EQ(card.type, type) << keyword;
    EXPECT_EQ(card.value, value) << keyword;
}

// Gives a test its own empty folder and a known capture in the global App. WriteFits takes its
// header values and frame size from App, so the state is reset before and after a test to keep one
// test's settings out of the next.
class FitsWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetAppState();
        // The folder is named after the running test, for example "w_ProbeLeavesNothingBehind".
        // TearDown does not delete it, so its files can still be looked at after a run.
        dir_ =
            fs::current_path() /
            ("w_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Files from an earlier run must go first: an old m31.fit would trigger the clash rename,
        // and the checks for an empty folder would fail. A folder that does not exist is no error
        // here.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        App.ModelName = "NVX42";
        App.BinMode = 1;
        App.ModeName = "Capture";
        // These values are the source of the keywords the tests expect. The start time in
        // milliseconds and the date and time texts describe the same moment: 1797456605123 is
        // 2026-12-16 21:30:05.123 UTC.
        FrameValues& v = App.CaptureFrame.Values;
        v.FrameModel = "NVX42";
        v.FrameExposure = 1500;
        v.FrameAskedMs = 1500;
        v.FrameGain = 30;
        v.FrameOffset = 120;
        v.FrameDate = "2026-12-16";
        v.FrameTime = "21:30:05";
        v.FrameTemperature = -10.1;
        v.FrameTimestamp = "21-30-5-123";
        v.FrameStartUtcMs = 1797456605123;
    }
    void TearDown() override { resetAppState(); }

    // Size and buffer have to change together, because WriteFits is handed a bare pointer and
    // learns the size from App. The casts limit both sides to 65535.
    void setFrame(int width, int height) {
        App.FrameWidth = static_cast<std::uint16_t>(width);
        App.FrameHeight = static_cast<std::uint16_t>(height);
        frame_ = makeFrame(width, height);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
    std::vector<std::uint8_t> frame_;
};

TEST_F(FitsWriterTest, FrameWithTheFixedAndProcessingKeywords) {
    setFrame(7, 5);
    const FitsWriteResult result = WriteFits(path("m31.fit"), frame_.data());
    ASSERT_TRUE(result.written()) << result.message;
    EXPECT_EQ(result.path, path("m31.fit"));
    EXPECT_EQ(result.message, "");
    EXPECT_TRUE(result.notes.empty());
    expectClean(result.path);

    const AstropyFile file = test::readWithAstropy(result.path);
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(file.hduCount, 1);
    EXPECT_EQ(file.width, 7);
    EXPECT_EQ(file.height, 5);
    // FITS has no unsigned 16-bit type, so the samples are stored signed with BITPIX 16 and BZERO
    // 32768. The reader adds the offset back and reports uint16, which lets the samples be
    // compared with the frame directly.
    EXPECT_EQ(file.dtype, "uint16");
    EXPECT_EQ(file.samples, test::regionSamples(frame_.data(), 7, 0, 0, 7, 5));
    // The list is compared as a whole, so a keyword that is added, lost or moved fails the test,
    // not just a wrong value.
    const std::vector<std::string> order = {
        "EXPOSURE",    "GAIN",         "OFFSET",   "TIME",     "DATE",     "CAMERA",
        "TEMPERATURE", "PRESION TIME", "EXPTIME",  "DATE-OBS", "CCD-TEMP", "XBINNING",
        "YBINNING",    "IMAGETYP",     "INSTRUME", "SWCREATE", "ROWORDER"};
    EXPECT_EQ(ourKeywords(file), order);
    expectCard(file, "BITPIX", "int", "16");
    expectCard(file, "BZERO", "int", "32768");
    expectCard(file, "EXPOSURE", "int", "1500");
    // GAIN and OFFSET are strings although the values behind them are numbers, while EXPOSURE is
    // an integer. A change of type would alter what readers of the file get.
    expectCard(file, "GAIN", "str", "30");
    expectCard(file, "OFFSET", "str", "120");
    expectCard(file, "TIME", "str", "21:30:05");
    expectCard(file, "DATE", "str", "2026-12-16");
    expectCard(file, "CAMERA", "str", "NVX42");
    expectCard(file, "TEMPERATURE", "str", "-10.1");
    expectCard(file, "PRESION TIME", "str", "21-30-5-123");
    // EXPTIME is in seconds and EXPOSURE in milliseconds: 1500 / 1000 = 1.5.
    expectCard(file, "EXPTIME", "float", "1.5");
    // The milliseconds come through to DATE-OBS, while TIME stops at whole seconds.
    expectCard(file, "DATE-OBS", "str", "2026-12-16T21:30:05.123");
    expectCard(file, "CCD-TEMP", "float", "-10.1");
    expectCard(file, "XBINNING", "int", "1");
    expectCard(file, "YBINNING", "int", "1");
    expectCard(file, "IMAGETYP", "str", "Light Frame");
    expectCard(file, "INSTRUME", "str", "NVX42");
    expectCard(file, "SWCREATE", "str", "VESTO V3.28");
    expectCard(file, "ROWORDER", "str", "TOP-DOWN");
    // Card comments are compared letter for letter, spelling included.
    EXPECT_EQ(file.only("EXPOSURE").comment, "Total Exposure Time[ms]");
    EXPECT_EQ(file.only("PRESION TIME").comment, "Begin capture Presion Time");
    EXPECT_EQ(file.only("TIME").comment, "Begin captuer time");
    EXPECT_TRUE(file.find("BAYERPAT").empty());  // "Color Camera" not ticked
}

// Samples are stored big-endian as sample - 32768, first row first.
TEST_F(FitsWriterTest, DataUnitByteForByte) {
    // Little-endian pairs, three to a row: 0, 1 and 32768, then 65535, 0x1234 and 0xabcd.
    const std::uint8_t samples[] = {0x00, 0x00, 0x01, 0x00, 0x00, 0x80,
                                    0xff, 0xff, 0x34, 0x12, 0xcd, 0xab};
    const FitsWriteResult result = WriteFitsPlain(path("tiny.fit"), 3, 2, samples);
    ASSERT_TRUE(result.written()) << result.message;
    const std::string bytes = fileBytes(result.path);
    // A FITS file is made up of blocks of 2880 bytes, header and data alike.
    ASSERT_EQ(bytes.size() % 2880, 0u);
    // A header card is 80 characters long, so the END card is the word followed by 77 blanks.
    const std::size_t end = bytes.find("END" + std::string(77, ' '));
    ASSERT_NE(end, std::string::npos);
    ASSERT_EQ(end % 80, 0u);
    // The data unit starts at the block after the one that holds END. With END at byte 2000 the
    // result is 2880, and with END at 2880 it is 5760.
    const std::size_t data = (end / 2880 + 1) * 2880;
    ASSERT_EQ(bytes.size(), data + 2880);
    // The length is given because the text contains zero bytes, at which the plain constructor
    // would stop. Sample by sample: 0 becomes 0x8000, 1 becomes 0x8001, 32768 becomes 0, 65535
    // becomes 0x7fff, 0x1234 becomes 0x9234 and 0xabcd becomes 0x2bcd.
    const std::string expected("\x80\x00\x80\x01\x00\x00\x7f\xff\x92\x34\x2b\xcd", 12);
    EXPECT_EQ(bytes.substr(data, 12), expected);
    // The 12 bytes of samples fill a small part of the block, and the rest has to be zero.
    EXPECT_EQ(bytes.substr(data + 12), std::string(2880 - 12, '\0'));
    expectClean(result.path);
}

// Long runs (converted many samples at a time) and the odd samples after
// them give the same bytes as the rule sample by sample.
TEST(SampleBytes, BigEndianWithTheTopBitFlipped) {
    const std::uint8_t samples[] = {0x00, 0x00, 0x01, 0x00, 0x00, 0x80, 0xff, 0xff, 0x34, 0x12};
    std::uint8_t out[10] = {};
    fitsSampleBytes(samples, 5, out);
    const std::uint8_t expected[] = {0x80, 0x00, 0x80, 0x01, 0x00, 0x00, 0x7f, 0xff, 0x92, 0x34};
    EXPECT_TRUE(std::equal(std::begin(out), std::end(out), std::begin(expected)));

    // The counts lie below, on and just above 16, then 35 (two sixteens and three over) and 1000
    // (62 sixteens and eight over), so both whole runs and leftovers are converted.
    for (const std::size_t count : {std::size_t{1}, std::size_t{15}, std::size_t{16},
                                    std::size_t{17}, std::size_t{35}, std::size_t{1000}}) {
        // The output has two spare bytes filled with 0xee, which show whether the conversion runs
        // past its end.
        std::vector<std::uint8_t> in(count * 2), got(count * 2 + 2, 0xee);
        for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<std::uint8_t>(i * 37 + 11);
        fitsSampleBytes(in.data(), count, got.data());
        for (std::size_t i = 0; i < count; ++i) {
            // The expected value is worked out by plain arithmetic, apart from the code under
            // test. The first two input bytes are 11 and 48, so the sample is 12299, the stored
            // value is -20469 and the output bytes are 0xb0 and 0x0b.
            const int sample = in[2 * i] | in[2 * i + 1] << 8;
            const int stored = sample - 32768;
            EXPECT_EQ(got[2 * i], static_cast<std::uint8_t>((stored >> 8) & 0xff)) << count;
            EXPECT_EQ(got[2 * i + 1], static_cast<std::uint8_t>(stored & 0xff)) << count;
        }
        EXPECT_EQ(got[count * 2], 0xee);  // nothing written past the end
        EXPECT_EQ(got[count * 2 + 1], 0xee);
    }
}

// An image area 521 samples wide: every row of the file starts at its own
// first sample. The frames are large enough to be written in several chunks.
TEST_F(FitsWriterTest, TrimmedToTheImageArea) {
    // A row of the frame takes 2062 bytes and a row of the image area 1042. If the writer stepped
    // by the wrong one of the two, the picture would shear from the second row on, and the
    // comparison of samples would show it.
    setFrame(1031, 1203);
    App.FrameAreaX = 5;
    App.FrameAreaY = 1;
    App.FrameAreaWidth = 521;
    App.FrameAreaHeight = 1200;
    FitsSaveOptions trim;
    trim.imageAreaOnly = true;
    const FitsWriteResult trimmed = WriteFits(path("trim.fit"), frame_.data(), trim);
    // No options are passed here, and the area is still set in App. The whole frame has to come
    // out, so the area alone does not trim.
    const FitsWriteResult whole = WriteFits(path("whole.fit"), frame_.data());
    ASSERT_TRUE(trimmed.written()) << trimmed.message;
    ASSERT_TRUE(whole.written()) << whole.message;
    expectClean(trimmed.path);
    expectClean(whole.path);

    // Results are used in the order the paths were given: index 0 is the trimmed file, index 1 the
    // whole one.
    const std::vector<AstropyFile> files = test::readWithAstropy({trimmed.path, whole.path});
    ASSERT_EQ(files[0].error, "");
    EXPECT_EQ(files[0].width, 521);
    EXPECT_EQ(files[0].height, 1200);
    expectCard(files[0], "NAXIS1", "int", "521");
    EXPECT_EQ(files[0].samples, test::regionSamples(frame_.data(), 1031, 5, 1, 521, 1200));
    ASSERT_EQ(files[1].error, "");
    EXPECT_EQ(files[1].width, 1031);
    EXPECT_EQ(files[1].height, 1203);
    EXPECT_EQ(files[1].samples, test::regionSamples(frame_.data(), 1031, 0, 0, 1031, 1203));
}

// The plain writer takes size and binning from its arguments. App is given an image area and a
// BinMode of 1 that disagree with them, so a value taken from App by mistake would show up in the
// size or in XBINNING.
TEST_F(FitsWriterTest, PlainWriterTakesNoUserRowsAndNoTrim) {
    App.FrameAreaX = 1;
    App.FrameAreaWidth = 2;
    const std::vector<std::uint8_t> focus = makeFrame(12, 4);
    FitsPlainOptions options;
    options.binning = 2;
    const FitsWriteResult result = WriteFitsPlain(path("focus.fit"), 12, 4, focus.data(), options);
    ASSERT_TRUE(result.written()) << result.message;
    expectClean(result.path);
    const AstropyFile file = test::readWithAstropy(result.path);
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(file.width, 12);
    EXPECT_EQ(file.height, 4);
    EXPECT_EQ(file.samples, test::regionSamples(focus.data(), 12, 0, 0, 12, 4));
    // EXPOSURE right behind BSCALE means that no user row was put in before it.
    EXPECT_EQ(ourKeywords(file).front(), "EXPOSURE");
    expectCard(file, "XBINNING", "int", "2");
}

// The extension starts at the last dot of the last path part. The dot in "/data.2014" is therefore
// passed over, while the leading dot of ".hidden" does count and the suffix lands in front of it.
// A name that already ends in -2 gets a second suffix, not a higher number.
TEST(ClashNames, SuffixGoesBeforeTheFileNamesExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"m31.fit", "m31-2.fit"},
        {"m31-2.fit", "m31-2-2.fit"},
        {"/data.2014/m31.fit", "/data.2014/m31-2.fit"},
        {"/data.2014/m31", "/data.2014/m31-2"},
        {"x.tar.gz", "x.tar-2.gz"},
        {"m31.fit.fit", "m31.fit-2.fit"},
        {"dir.d/.hidden", "dir.d/-2.hidden"},
        {"m31", "m31-2"},
    };
    for (const auto& [name, renamed] : cases) EXPECT_EQ(insertClashSuffix(name), renamed) << name;
}

TEST_F(FitsWriterTest, ClashRenameKeepsTheFoldersDot) {
    fs::create_directories(dir_ / "data.2014");
    const std::string name = path("data.2014/m31.fit");
    const std::vector<std::uint8_t> frame = makeFrame(4, 3);
    // The same name is written three times. The second write finds m31.fit taken. The third finds
    // m31-2.fit taken too, and adds the suffix to that name, giving m31-2-2.fit. A renamed file
    // still counts as written, so the message is a warning.
    const FitsWriteResult first = WriteFitsPlain(name, 4, 3, frame.data());
    const FitsWriteResult second = WriteFitsPlain(name, 4, 3, frame.data());
    const FitsWriteResult third = WriteFitsPlain(name, 4, 3, frame.data());
    EXPECT_EQ(first.path, name);
    EXPECT_EQ(first.message, "");
    EXPECT_EQ(second.path, path("data.2014/m31-2.fit"));
    EXPECT_EQ(second.message, "Warn:File exist.Automatic Rename " + path("data.2014/m31-2.fit"));
    EXPECT_EQ(third.path, path("data.2014/m31-2-2.fit"));
    EXPECT_EQ(third.message, "Warn:File exist.Automatic Rename " + path("data.2014/m31-2-2.fit"));
    // A hyphen sorts before a dot, which puts the name with the most suffixes first.
    EXPECT_EQ(listing(dir_ / "data.2014"),
              (std::vector<std::string>{"m31-2-2.fit", "m31-2.fit", "m31.fit"}));

    // Without an extension the suffix goes at the very end, even though the folder's name has a
    // dot.
    const std::string bare = path("data.2014/m42");
    EXPECT_EQ(WriteFitsPlain(bare, 4, 3, frame.data()).path, bare);
    EXPECT_EQ(WriteFitsPlain(bare, 4, 3, frame.data()).path, bare + "-2");
    for (const std::string& written :
         {name, path("data.2014/m31-2.fit"), path("data.2014/m31-2-2.fit"), bare, bare + "-2"})
        expectClean(written);
}

// Names reach the disk as they stand: no extended syntax, no lost blanks.
TEST_F(FitsWriterTest, NamesAreTakenLiterally) {
    const fs::path home = fs::current_path();
    // The test moves into its folder so that bare names reach the writer with nothing in front. A
    // leading blank or exclamation mark would not be leading after a path.
    fs::current_path(dir_);
    const std::vector<std::uint8_t> frame = makeFrame(4, 3);
    // In cfitsio's extended file name syntax a leading exclamation mark means overwrite, brackets
    // select part of a file and .gz asks for compression. Here they have to be ordinary
    // characters.
    for (const char* name : {" lead.fit", "!bang.fit", "a[1].fit", "b.fit.gz", "mem.fit"}) {
        const FitsWriteResult result = WriteFitsPlain(name, 4, 3, frame.data());
        EXPECT_TRUE(result.written()) << name << ": " << result.message;
        EXPECT_EQ(result.path, name);
    }
    // The current folder belongs to the whole process, and SetUp builds the next test's folder
    // from it. The checks in the loop are non-fatal, so this line is reached after a failed write
    // too.
    fs::current_path(home);
    EXPECT_EQ(listing(dir_), (std::vector<std::string>{" lead.fit", "!bang.fit", "a[1].fit",
                                                       "b.fit.gz", "mem.fit"}));
    expectClean(path("b.fit.gz"));
}

TEST_F(FitsWriterTest, UserKeywordsOfEachType) {
    setFrame(6, 4);
    FitsSaveOptions options;
    // A row is keyword, value, data type and description. Good rows are mixed with an empty value
    // and three values that do not fit their type, to show that a bad row does not stop the rows
    // after it.
    options.userKeywords = {
        {"OBJECT", "M31", "TSTRING", "name of observed object"},
        {"AUTHOR", "", "TSTRING", "author of the data"},  // empty value: skipped
        {"EXTLEVEL", "12", "TINT", "hierarchical level of the extension"},
        {"EQUINOX", "2000.5", "TDOUBLE", "equinox of celestial coordinate system"},
        {"FLIPPED", "yes", "TLOGICAL", "mirror in the train"},
        {"DITHERED", "f", "TLOGICAL", ""},
        {"EXTVER", "seven", "TINT", "version of the extension"},
        {"CRVAL1", "north", "TDOUBLE", ""},
        {"GUIDED", "sometimes", "TLOGICAL", ""},
        {"HISTORY", "flat fielded", "TSTRING", "processing history of the data"},
        {"Site Name", "Backyard, \"north\" corner", "TSTRING", "where"},
        {"OBSERVER", "R. O'Neil", "TSTRING", ""},
    };
    const FitsWriteResult result = WriteFits(path("user.fit"), frame_.data(), options);
    ASSERT_TRUE(result.written()) << result.message;
    // Row numbers count from 1 over the whole table, skipped rows included, so EXTVER is row 7
    // although AUTHOR before it was left out. The empty AUTHOR value gives no note.
    const std::vector<std::string> notes = {
        "Warn:Row 7 EXTVER skipped, \"seven\" is not a whole number",
        "Warn:Row 8 CRVAL1 skipped, \"north\" is not a number",
        "Warn:Row 9 GUIDED skipped, \"sometimes\" is not T/F, true/false, yes/no or 1/0",
    };
    EXPECT_EQ(result.notes, notes);
    EXPECT_EQ(result.message, notes[0] + "; " + notes[1] + "; " + notes[2]);
    expectClean(result.path);

    const AstropyFile file = test::readWithAstropy(result.path);
    ASSERT_EQ(file.error, "");
    // User rows come first, in table order, and EXPOSURE marks where the fixed keywords begin.
    // "Site Name" arrives in capitals.
    const std::vector<std::string> first = {"OBJECT",    "EXTLEVEL", "EQUINOX",
                                            "FLIPPED",   "DITHERED", "HISTORY",
                                            "SITE NAME", "OBSERVER", "EXPOSURE"};
    const std::vector<std::string> all = ourKeywords(file);
    // Guards the next line, which would step past the end of a shorter list.
    ASSERT_GE(all.size(), first.size());
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + first.size()), first);
    expectCard(file, "OBJECT", "str", "M31");
    EXPECT_EQ(file.only("OBJECT").comment, "name of observed object");
    expectCard(file, "EXTLEVEL", "int", "12");
    expectCard(file, "EQUINOX", "float", "2000.5");
    expectCard(file, "FLIPPED", "bool", "True");
    expectCard(file, "DITHERED", "bool", "False");
    expectCard(file, "HISTORY", "str", "flat fielded");
    expectCard(file, "SITE NAME", "str", "Backyard, \"north\" corner");
    // A single quote ends a string in a FITS card unless it is doubled, so this value shows that
    // the doubling is done on writing and undone on reading.
    expectCard(file, "OBSERVER", "str", "R. O'Neil");
    EXPECT_TRUE(file.find("AUTHOR").empty());
    EXPECT_TRUE(file.find("EXTVER").empty());
    EXPECT_TRUE(file.find("CRVAL1").empty());
    EXPECT_TRUE(file.find("GUIDED").empty());
}

// The user's "Camera" becomes CAMERA, the name of a fixed keyword, and the fixed one wins: both
// its value and its comment replace those of the row. The other row is kept.
TEST_F(FitsWriterTest, UserCameraRowIsOverwritten) {
    setFrame(4, 4);
    FitsSaveOptions options;
    options.userKeywords = {{"Camera", "My own camera", "TSTRING", "what I say"},
                            {"OBJECT", "M42", "TSTRING", ""}};
    const FitsWriteResult result = WriteFits(path("camera.fit"), frame_.data(), options);
    ASSERT_TRUE(result.written()) << result.message;
    expectClean(result.path);
    const AstropyFile file = test::readWithAstropy(result.path);
    ASSERT_EQ(file.error, "");
    expectCard(file, "CAMERA", "str", "NVX42");
    EXPECT_EQ(file.only("CAMERA").comment, "Camera model");
    expectCard(file, "OBJECT", "str", "M42");
}

// For these keywords the user's row wins, unlike CAMERA. Without the rows the values from SetUp
// would give INSTRUME "NVX42" and EXPTIME 1.5.
TEST_F(FitsWriterTest, UserRowsOverrideProcessingKeywords) {
    setFrame(4, 4);
    FitsSaveOptions options;
    options.userKeywords = {{"INSTRUME", "NVX42 on a 200 mm", "TSTRING", "name of instrument"},
                            {"EXPTIME", "1.25", "TDOUBLE", ""}};
    const FitsWriteResult result = WriteFits(path("override.fit"), frame_.data(), options);
    ASSERT_TRUE(result.written()) << result.message;
    const AstropyFile file = test::readWithAstropy(result.path);
    ASSERT_EQ(file.error, "");
    expectCard(file, "INSTRUME", "str", "NVX42 on a 200 mm");
    expectCard(file, "EXPTIME", "float", "1.25");
}

TEST_F(FitsWriterTest, BayerKeywordsForAColourFrameAtOneByOne) {
    setFrame(10, 8);
    App.ModelName = "NVX57";  // GRBG from the top-left sample
    // The area starts at an odd column and an even row, so a trim shifts the colour pattern
    // sideways but not down: 3 % 2 = 1 and 2 % 2 = 0 are the offsets expected in the trimmed file.
    App.FrameAreaX = 3;
    App.FrameAreaY = 2;
    App.FrameAreaWidth = 6;
    App.FrameAreaHeight = 5;
    FitsSaveOptions colour;
    colour.colorCamera = true;
    colour.darkFrame = true;
    FitsSaveOptions colourTrimmed = colour;
    colourTrimmed.imageAreaOnly = true;
    const std::string whole = WriteFits(path("whole.fit"), frame_.data(), colour).path;
    const std::string trimmed = WriteFits(path("trimmed.fit"), frame_.data(), colourTrimmed).path;
    // The bin mode is read from App at the time of the write, so it is changed between calls. It
    // goes back to 1 before the grey frame, so that the missing BAYERPAT there comes from the
    // unticked colour option and not from binning.
    App.BinMode = 2;
    const std::string binned = WriteFits(path("binned.fit"), frame_.data(), colour).path;
    App.BinMode = 1;
    const std::string grey = WriteFits(path("grey.fit"), frame_.data()).path;

    const std::vector<AstropyFile> files = test::readWithAstropy({whole, trimmed, binned, grey});
    for (const std::string& written : {whole, trimmed, binned, grey}) expectClean(written);
    expectCard(files[0], "BAYERPAT", "str", "GRBG");
    expectCard(files[0], "XBAYROFF", "int", "0");
    expectCard(files[0], "YBAYROFF", "int", "0");
    expectCard(files[0], "IMAGETYP", "str", "Dark Frame");
    // The pattern text stays the same after trimming, and the shift is carried by the offsets
    // alone.
    expectCard(files[1], "BAYERPAT", "str", "GRBG");
    expectCard(files[1], "XBAYROFF", "int", "1");
    expectCard(files[1], "YBAYROFF", "int", "0");
    EXPECT_TRUE(files[2].find("BAYERPAT").empty());
    expectCard(files[2], "XBINNING", "int", "2");
    EXPECT_TRUE(files[3].find("BAYERPAT").empty());
    expectCard(files[3], "IMAGETYP", "str", "Light Frame");
}

// Whatever the table holds, the file stays valid FITS: every default keyword
// with every data type and awkward values, and awkward names besides.
TEST_F(FitsWriterTest, AnyTableGivesAValidFile) {
    setFrame(5, 3);
    const char* defaults[] = {"AUTHOR",   "TELESCOP", "Camera",   "SITELONG", "SITENAME", "SITELAT",
                              "SWCREATE", "SITEELVE", "OBSERVER", "BUNIT",    "CDELTn",   "CROTAn",
                              "CRPIXn",   "CRVALn",   "CTYPEn",   "EPOCH",    "EQUINOX",  "EXTEND",
                              "EXTLEVEL", "EXTNAME",  "EXTVER",   "GCOUNT",   "GROUPS",   "HISTORY",
                              "INSTRUME", "OBJECT",   "ORIGIN",   "PCOUNT",   "PSCALn",   "PTYPEn",
                              "PZEROn",   "REFERENC", "TBCOLn",   "TDIMn",    "TDISPn",   "TFIELDS",
                              "TFORMn",   "THEAP",    "TNULLn",   "TSCALn",   "TTYPEn",   "TUNITn",
                              "TZEROn",   "XTENSION"};
    // Serves as a value and as the description of every row. It has both kinds of quotes, commas
    // and bytes outside ASCII, and at 94 bytes it is longer than an 80-character card.
    const std::string awkward =
        "it's \"quoted\", with, commas \xE4\xBB\x99 and a very long tail "
        "that goes on past any card's end for sure";
    // One file is written for each entry, with that type and value in all rows. Some pairs do not
    // match, such as "abc" as a TINT, so rows that are skipped are covered as well as rows that
    // are written.
    const struct {
        const char* type;
        std::string value;
    } fills[] = {{"TSTRING", awkward},  {"TINT", "12"},   {"TDOUBLE", "2000.5"},
                 {"TLOGICAL", "T"},     {"TINT", "abc"},  {"TSTRING", "2026-12-16"},
                 {"TDOUBLE", "-1e300"}, {"TSTRING", "'"}, {"TLOGICAL", "no"}};
    std::vector<std::string> written;
    for (std::size_t f = 0; f < std::size(fills); ++f) {
        FitsSaveOptions options;
        for (const char* keyword : defaults)
            options.userKeywords.push_back({keyword, fills[f].value, fills[f].type, awkward});
        // Names that a header cannot simply take over: those that describe the file's own
        // structure, such as END or BITPIX, and those with characters or lengths a plain keyword
        // does not allow.
        for (const char* keyword : {"NAXIS3",
                                    "END",
                                    "SIMPLE",
                                    "BITPIX",
                                    "BZERO",
                                    "BSCALE",
                                    "BLANK",
                                    "DATE",
                                    "DATE-OBS",
                                    "MJD-OBS",
                                    "PC1_1",
                                    "CD2_1",
                                    "TTYPE1",
                                    "CONTINUE",
                                    "COMMENT",
                                    "a=b",
                                    "x'y",
                                    "\xE4\xBB\x99",
                                    "tab\tname",
                                    "lower",
                                    "Mixed Case Long Keyword Name Here",
                                    "WAY TOO LONG KEYWORD NAME THAT GOES PAST THIRTY-NINE"})
            options.userKeywords.push_back({keyword, fills[f].value, fills[f].type, awkward});
        const FitsWriteResult result =
            WriteFits(path("any" + std::to_string(f) + ".fit"), frame_.data(), options);
        ASSERT_TRUE(result.written()) << result.message;
        written.push_back(result.path);
        // Just the errors are checked here, unlike in expectClean, so a warning about such a table
        // does not fail the test.
        const test::VerifyReport report = test::runFitsverify(result.path);
        EXPECT_EQ(report.errors, 0) << fills[f].type << " " << fills[f].value << "\n"
                                    << report.output;
    }
    const std::vector<AstropyFile> files = test::readWithAstropy(written);
    for (std::size_t f = 0; f < files.size(); ++f) {
        EXPECT_EQ(files[f].error, "") << written[f];
        EXPECT_EQ(files[f].samples, test::regionSamples(frame_.data(), 5, 0, 0, 5, 3));
        // The table's own Camera and NAXIS3 rows must leave no trace in these values: the camera
        // is still the one from SetUp and the image still has two axes.
        expectCard(files[f], "CAMERA", "str", "NVX42");
        expectCard(files[f], "NAXIS", "int", "2");
    }
}

TEST_F(FitsWriterTest, ProbeLeavesNothingBehind) {
    const ProbeResult probe = ProbeSaveLocation(path("m31"));
    EXPECT_EQ(probe.outcome, ProbeOutcome::Writable) << probe.message;
    EXPECT_EQ(probe.message, "");
    EXPECT_TRUE(listing(dir_).empty());

    // A failure names the place the user chose, never the probe's own file.
    const struct {
        std::string name;
        std::string reason;
    } refused[] = {
        {path("no such folder/m31"), "No such file or directory"},
        // A name the folder cannot hold, with ".NVX" or ".fit" after it.
        {path(std::string(252, 'm')), "File name too long"},
    };
    // Both names fail before a file exists. The long one has 252 letters, and four more for the
    // extension make 256, one over the usual limit of 255 bytes for a file name.
    for (const auto& c : refused) {
        const ProbeResult failed = ProbeSaveLocation(c.name);
        EXPECT_EQ(failed.outcome, ProbeOutcome::NotWritable);
        // The message has to begin with the name exactly as it was passed in, with no extension
        // added.
        EXPECT_EQ(failed.message, c.name + ": " + c.reason);
        EXPECT_TRUE(listing(dir_).empty());
    }
}

// The probe writes a temporary file and never the probe name itself, so a
// run killed in the middle leaves nothing there to fail the later probes.
TEST_F(FitsWriterTest, AProbeKilledHalfWayDoesNotFailLaterProbes) {
    bool landed = false;
    for (int attempt = 0; attempt < 20 && !landed; ++attempt) {
        // The watch is set up before the fork, so the child cannot create its file unseen. A new
        // one is made for each attempt, which leaves no old events to wake the poll too early.
        test::FolderEvents events(dir_.string());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child does nothing but the probe and leaves through _exit, so it runs no further
            // tests and none of the parent's cleanup.
            ProbeSaveLocation(path("m31"));
            ::_exit(0);
        }
        // Killed the moment it makes its file.
        pollfd watch{events.fd(), POLLIN, 0};
        // Waits up to ten seconds for the first event in the folder. A timeout returns 0 and ends
        // the test.
        ASSERT_EQ(::poll(&watch, 1, 10000), 1);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The attempt counts if the child died from the signal and its file is still there. When
        // the probe finishes or removes its file before the kill, the folder is empty and the loop
        // tries again, up to 20 times.
        landed = WIFSIGNALED(status) && !listing(dir_).empty();
    }
    ASSERT_TRUE(landed) << "the probe always finished before the kill";
    const std::vector<std::string> left = listing(dir_);
    // The leftover has a longer, hidden name, so it does not take the place of m31.NVX, the name
    // that would make a later probe fail.
    for (const std::string& name : left) EXPECT_TRUE(name.starts_with(".m31.NVX.")) << name;
    const ProbeResult later = ProbeSaveLocation(path("m31"));
    EXPECT_EQ(later.outcome, ProbeOutcome::Writable) << later.message;
    // The later probe removes its own file and leaves the old leftover alone.
    EXPECT_EQ(listing(dir_), left);
}

// A file that takes the free name while the frame is being written is kept;
// the frame goes to the next free name and the rename is reported.
TEST_F(FitsWriterTest, ANameTakenWhileTheFrameIsWrittenIsKept) {
    // The frame has 2048 * 2048 * 2 = 8388608 bytes, which gives the other thread time to take the
    // name before the write is complete.
    const std::vector<std::uint8_t> frame = makeFrame(2048, 2048);
    // The watch has to exist before the thread and the write start, or the first event could be
    // missed.
    test::FolderEvents events(dir_.string());
    bool planted = false;
    std::thread other([&] {
        pollfd watch{events.fd(), POLLIN, 0};
        if (::poll(&watch, 1, 10000) != 1) return;
        // O_EXCL makes the open fail if m31.fit already exists. In that case planted stays false,
        // and the assertion after the join reports that the writer used the final name too early.
        const int fd = ::open(path("m31.fit").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) return;
        planted = ::write(fd, "someone else's", 14) == 14;
        ::close(fd);
    });
    const FitsWriteResult result = WriteFitsPlain(path("m31.fit"), 2048, 2048, frame.data());
    // The join comes before planted is read, so the two threads do not touch it at the same time.
    // A thread still joinable when destroyed would end the program.
    other.join();
    ASSERT_TRUE(planted) << "the frame was written under its name before it was complete";
    ASSERT_TRUE(result.written()) << result.message;
    EXPECT_EQ(fileBytes(path("m31.fit")), "someone else's");
    EXPECT_EQ(result.path, path("m31-2.fit"));
    EXPECT_EQ(result.message, renameText(path("m31-2.fit")));
    // Just the two finished files may be left, with no temporary file beside them.
    EXPECT_EQ(listing(dir_), (std::vector<std::string>{"m31-2.fit", "m31.fit"}));
    expectClean(result.path);
}

TEST_F(FitsWriterTest, ProbeFailsOnAnExistingProbeFileAndLeavesIt) {
    {
        // The inner block closes the stream, so the text is in the file before the probe runs.
        std::ofstream out(path("m31.NVX"), std::ios::binary);
        out << "someone else's file";
    }
    const ProbeResult probe = ProbeSaveLocation(path("m31"));
    EXPECT_EQ(probe.outcome, ProbeOutcome::ProbeFileExists);
    EXPECT_FALSE(probe.writable());
    // The message names the place the user chose first and then the file in the way, so the user
    // can tell which one to remove.
    EXPECT_EQ(probe.message, path("m31") + ": the test file " + path("m31.NVX") + " is in the way");
    EXPECT_EQ(listing(dir_), std::vector<std::string>{"m31.NVX"});
    EXPECT_EQ(fileBytes(path("m31.NVX")), "someone else's file");
}

TEST_F(FitsWriterTest, WriteIntoAMissingFolderFails) {
    setFrame(4, 4);
    const std::string name = path("removed/m31.fit");
    const FitsWriteResult result = WriteFits(name, frame_.data());
    EXPECT_EQ(result.outcome, FitsWriteOutcome::NotWritten);
    EXPECT_EQ(result.path, name);
    EXPECT_TRUE(result.message.starts_with("Error:File not written " + name + " ("))
        << result.message;
    EXPECT_NE(result.message.find("No such file or directory"), std::string::npos)
        << result.message;
    // The missing folder is not created either, since it would appear in this listing.
    EXPECT_TRUE(listing(dir_).empty());
}

// The file-size limit makes writes fail the way a full disk does.
TEST_F(FitsWriterTest, FullDiskRemovesThePartialFile) {
    const std::vector<std::uint8_t> frame = makeFrame(200, 200);  // 80 000 bytes of samples
    // By default SIGXFSZ ends the process when a write passes the limit. With the signal ignored
    // the write returns an error instead, the "File too large" that the messages are checked for.
    auto* const previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The limits stop the file at its first block, amid the samples and near the end. Even 80000
    // is too small: the samples fill 28 blocks, 80640 bytes, and at least one header block comes
    // on top, so the file needs 83520 or more.
    for (const rlim_t limit : {rlim_t{2880}, rlim_t{20000}, rlim_t{80000}}) {
        rlimit small = saved;
        // The soft limit alone is lowered, because a process without special rights could not
        // raise the hard limit again.
        small.rlim_cur = limit;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const FitsWriteResult result = WriteFitsPlain(path("full.fit"), 200, 200, frame.data());
        // The limit is lifted before the results are checked, so it applies to this one write and
        // not to other output of the test program.
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
        EXPECT_EQ(result.outcome, FitsWriteOutcome::NotWritten) << limit;
        EXPECT_TRUE(result.message.starts_with("Error:File not written " + path("full.fit")))
            << result.message;
        EXPECT_NE(result.message.find("File too large"), std::string::npos) << result.message;
        EXPECT_TRUE(listing(dir_).empty()) << limit;
    }
    std::signal(SIGXFSZ, previous);
}

TEST_F(FitsWriterTest, ImageAreaOutsideTheFrameWritesNothing) {
    setFrame(8, 8);
    // The area starts at column 4 and is 5 wide, so it ends at 9 in a frame of 8 columns. The
    // writer must refuse it, not cut it down or read past the row.
    App.FrameAreaX = 4;
    App.FrameAreaWidth = 5;
    FitsSaveOptions trim;
    trim.imageAreaOnly = true;
    const FitsWriteResult result = WriteFits(path("m31.fit"), frame_.data(), trim);
    EXPECT_EQ(result.outcome, FitsWriteOutcome::NotWritten);
    EXPECT_EQ(result.message, "Error:File not written " + path("m31.fit") +
                                  " (the rectangle to write lies outside the frame)");
    EXPECT_TRUE(listing(dir_).empty());
}

}  // namespace
}  // namespace vesto
