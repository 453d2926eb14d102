// The register record as the camera receives it, byte for byte. Expected
// records are written out by hand from the read-out tables, one field group
// per line:
//   gain offset pad pad | exposure (4) | hbin vbin | line (2) | lines (2) |
//   skip top (2) | skip bottom (2) | flag18 (2) | flag20 (2) | b22 flag23 |
//   speed b25 short b27 clamp b29 byte30 pad | lead (2) | dark b35 b36 pad |
//   fine tone (2) | b40 heating b42 b43
#include "acquisition/register_fill.h"

#include <gtest/gtest.h>

#include <string>

namespace vesto {
namespace {

using F = CameraFamily;
using M = ExposureMode;

// The starting point for the tests here; each changes only what it is about. In a record these
// values read 32 for gain 50, 78 for offset 120 and e8 03 00 00 for 1000 ms, low byte first.
RegisterInputs defaults() {
    RegisterInputs in;
    in.gainBar = 50;
    in.offsetBar = 120;
    in.exposureBar = 1000;
    in.BinMode = 1;
    in.FocusCenterY = 300;
    return in;
}

std::string hexOf(const RegisterBlock& r) {
    return toHex(toBytes(r));
}

// The tweak is a plain function pointer, which works because the lambdas below capture nothing. It
// edits a fresh copy of defaults() before the routine runs.
struct RecordCase {
    const char* name;
    CameraFamily family;
    ExposureMode mode;
    void (*tweak)(RegisterInputs&);
    const char* hex;
};

// For cases that run on the defaults as they are.
void none(RegisterInputs&) {}

// Each case starts from an all-zero record (the state at program start).
const RecordCase kRecordCases[] = {
    {"NVX42 capture 1x1, trim 10, code flag 0", F::NVX42, M::Capture,
     [](RegisterInputs& in) { in.ExposureTrim = 10; },
     "32 78 00 00 de 03 00 00 01 01 00 1a f7 03 00 00 00 00 00 00 00 00 00 01 "
     "00 00 00 00 00 00 1e 00 c4 09 00 00 64 00 00 00 00 00 00 00"},
    {"NVX42 capture 1x1, code flag 1", F::NVX42, M::Capture,
     [](RegisterInputs& in) {
         // With a trim of 10 the exposure sent is 1000 - 10 = 990, or 0x03de, seen as de 03.
         in.ExposureTrim = 10;
         // The flag changes only the lead: 1500, sent as dc 05, in place of the 2500 (c4 09) in
         // the case above.
         in.CameraCodeFlag = 1;
     },
     "32 78 00 00 de 03 00 00 01 01 00 1a f7 03 00 00 00 00 00 00 00 00 00 01 "
     "00 00 00 00 00 00 1e 00 dc 05 00 00 64 00 00 00 00 00 00 00"},
    {"NVX42 preview shorter than the trim", F::NVX42, M::Preview,
     [](RegisterInputs& in) {
         in.ExposureTrim = 10;
         // 9 ms is below the trim of 10, so it goes out unchanged and the short-exposure byte at
         // offset 26 becomes 1.
         in.exposureBar = 9;
     },
     "32 78 00 00 09 00 00 00 02 02 30 0c fb 01 00 00 00 00 00 00 00 00 00 01 "
     "01 00 01 00 00 00 64 00 00 00 00 00 64 00 00 00 00 00 00 00"},
    {"NVX57 capture 301 ms minus the fixed 300", F::NVX57, M::Capture,
     [](RegisterInputs& in) {
         // 301 - 300 leaves 1 ms. The fine tone of 5 lands in the two bytes at offset 38.
         in.exposureBar = 301;
         in.fineTone = 5;
     },
     "32 78 00 00 01 00 00 00 01 01 00 10 a0 0a 00 00 00 00 00 00 00 00 00 01 "
     "00 00 00 00 00 00 32 00 00 00 00 00 64 00 05 00 00 00 00 00"},
    {"NVX57 focus 31 ms minus the fixed 30, window at 300", F::NVX57, M::Focus,
     [](RegisterInputs& in) { in.exposureBar = 31; },
     "32 78 00 00 01 00 00 00 01 01 00 10 c8 00 4c 04 c4 04 00 00 00 00 00 00 "
     "01 00 00 00 00 00 00 00 00 00 00 00 64 00 00 00 00 00 00 00"},
    {"NVX45 capture 5 s, slowest at 1x1, all options", F::NVX45, M::Capture,
     [](RegisterInputs& in) {
         // 5 s becomes 5000 ms, or 88 13. Slowest read-out gives speed 2 at offset 24, the clamp
         // is offset 28, the dark frame offset 34, the fine tone 300 is 2c 01 at offset 38 and the
         // heating level is offset 41.
         in.exposureBar = 5;
         in.captureUnitSeconds = true;
         in.slowestReadout = true;
         in.signalClamp = true;
         in.fineTone = 300;
         in.motorHeating = 2;
         in.darkFrame = true;
     },
     "32 78 00 00 88 13 00 00 01 01 00 0e 0e 0a 00 00 00 00 00 00 00 00 00 01 "
     "02 00 00 00 01 00 1e 00 00 00 01 00 64 00 2c 01 00 02 00 00"},
    {"NVX45 capture 2x2 ignores slowest", F::NVX45, M::Capture,
     [](RegisterInputs& in) {
         in.exposureBar = 5;
         in.captureUnitSeconds = true;
         in.slowestReadout = true;
         in.signalClamp = true;
         in.fineTone = 300;
         in.motorHeating = 2;
         in.darkFrame = true;
         // The same options as the case before, but with binning 2 the speed byte is 0 while
         // clamp, dark frame, fine tone and heating are still sent.
         in.BinMode = 2;
     },
     "32 78 00 00 88 13 00 00 02 02 00 07 07 05 00 00 00 00 00 00 00 00 00 01 "
     "00 00 00 00 01 00 1e 00 00 00 01 00 64 00 2c 01 00 02 00 00"},
    {"NVX37 focus window at 300", F::NVX37, M::Focus,
     [](RegisterInputs& in) { in.exposureBar = 100; },
     "32 78 00 00 64 00 00 00 01 01 40 08 c8 00 4c 04 3c 02 00 00 00 00 00 00 "
     "01 00 00 00 00 00 19 00 00 00 00 00 64 00 00 00 00 00 00 00"},
    {"NVX37 live focus at 450: window at the end, no trim", F::NVX37, M::LiveFocus,
     [](RegisterInputs& in) {
         // 5 ms is below the trim of 10, yet it is sent as 5 with the short-exposure byte left at
         // 0, because this live routine does not apply the trim at all.
         in.exposureBar = 5;
         in.ExposureTrim = 10;
         // 4 x 450 = 1800 lies past the limit of 1772, so the top skip is 1972 (b4 07) and the
         // bottom skip 0. Flag18 is 1 here as well.
         in.FocusCenterY = 450;
     },
     "32 78 00 00 05 00 00 00 01 01 40 08 c8 00 b4 07 00 00 01 00 00 00 00 00 "
     "01 00 00 00 00 00 19 00 00 00 00 00 64 00 00 00 00 00 00 00"},
    {"NVX57 live preview: Flag18 set", F::NVX57, M::LivePreview, none,
     "32 78 00 00 e8 03 00 00 04 04 00 04 a8 02 00 00 00 00 01 00 00 00 00 01 "
     "01 00 00 00 00 00 64 00 00 00 00 00 64 00 00 00 00 00 00 00"},
    {"NVX59 capture 3x3 focus strip at a fixed place", F::NVX59, M::Capture,
     [](RegisterInputs& in) {
         // Binning 3 is a strip of 200 lines even in Capture: the top skip is 800 (20 03) and the
         // bottom skip 170 (aa 00), whatever the focus centre. The vertical binning byte is 0x63.
         in.BinMode = 3;
         in.ExposureTrim = 10;
     },
     "32 78 00 00 de 03 00 00 01 63 00 0d c8 00 20 03 aa 00 00 00 00 00 00 01 "
     "00 00 00 00 00 00 1e 00 a6 04 00 00 64 00 00 00 00 00 00 00"},
    {"NVX31 capture 4x4 sends Flag20", F::NVX31, M::Capture,
     [](RegisterInputs& in) {
         in.BinMode = 4;
         // The exposure stays e8 03, the untrimmed 1000.
         in.ExposureTrim = 10;  // not applied by this routine
     },
     "32 78 00 00 e8 03 00 00 02 04 38 04 86 01 00 00 00 00 00 00 01 00 00 01 "
     "00 00 00 00 00 00 64 00 00 00 00 00 64 00 00 00 00 00 00 00"},
    {"NVX34 focus reads the full frame", F::NVX34, M::Focus,
     [](RegisterInputs& in) { in.FocusCenterY = 20; },
     "32 78 00 00 e8 03 00 00 01 01 20 03 54 02 00 00 00 00 00 00 01 00 00 01 "
     "01 00 00 00 00 00 64 00 00 00 00 00 64 00 00 00 00 00 00 00"},
    {"NVX53 focus: window, clamp and heating", F::NVX53, M::Focus,
     [](RegisterInputs& in) {
         // The strip is 100 lines high and starts at 500 - 50 = 450 (c2 01), which leaves 491 (eb
         // 01) below it.
         in.FocusCenterY = 500;
         in.signalClamp = true;
         in.motorHeating = 1;
         in.fineTone = 9;  // not read: FineTone stays
     },
     "32 78 00 00 e8 03 00 00 01 63 00 0b 64 00 c2 01 eb 01 00 00 00 00 00 00 "
     "01 00 00 00 01 00 19 00 00 00 00 00 64 00 00 00 00 01 00 00"},
    {"VIS5P preview", F::VIS5P, M::Preview, [](RegisterInputs& in) { in.ExposureTrim = 10; },
     "32 78 00 00 de 03 00 00 02 02 d0 02 0d 02 00 00 00 00 00 00 00 00 00 01 "
     "01 00 00 00 00 00 fa 00 00 00 00 00 64 00 00 00 00 00 00 00"},
    {"VIS5P live preview: Byte30 44, no trim", F::VIS5P, M::LivePreview,
     [](RegisterInputs& in) { in.ExposureTrim = 10; },
     "32 78 00 00 e8 03 00 00 02 02 d0 02 0d 02 00 00 00 00 00 00 00 00 00 01 "
     "01 00 00 00 00 00 2c 00 00 00 00 00 64 00 00 00 00 00 00 00"},
    {"NVX73 live preview: lead 1025, Byte30 25", F::NVX73, M::LivePreview, none,
     "32 78 00 00 e8 03 00 00 02 04 00 07 76 02 00 00 00 00 00 00 00 00 00 01 "
     "01 00 00 00 00 00 19 00 01 04 00 00 64 00 00 00 00 00 00 00"},
    {"NVXW4K capture", F::NVXW4K, M::Capture, [](RegisterInputs& in) { in.ExposureTrim = 10; },
     "32 78 00 00 de 03 00 00 01 01 28 08 40 00 00 00 00 00 00 00 00 00 00 01 "
     "00 00 00 00 00 00 1e 00 00 00 00 00 64 00 00 00 00 00 00 00"},
    {"NVX64 live preview reads clamp", F::NVX64, M::LivePreview,
     [](RegisterInputs& in) {
         in.signalClamp = true;
         in.darkFrame = true;  // only the Capture routine reads it
     },
     "32 78 00 00 e8 03 00 00 04 04 10 03 0a 03 00 00 00 00 00 00 00 00 00 01 "
     "01 00 00 00 01 00 64 00 00 00 00 00 64 00 00 00 00 00 00 00"},
    {"NVX66 focus: Flag18 1 at the window's end", F::NVX66, M::Focus,
     [](RegisterInputs& in) { in.FocusCenterY = 1000; },
     "32 78 00 00 e8 03 00 00 01 01 30 10 c8 00 20 10 00 00 01 00 00 00 00 00 "
     "01 00 00 00 00 00 00 00 00 00 00 00 64 00 00 00 00 00 00 00"},
    {"NVX42L capture 1x1: Flag20, lead 1200, high speed", F::NVX42L, M::Capture,
     [](RegisterInputs& in) { in.highSpeedReadout = true; },
     "32 78 00 00 e8 03 00 00 01 01 00 0d ee 07 00 00 00 00 00 00 01 00 00 01 "
     "01 00 00 00 00 00 64 00 b0 04 00 00 64 00 00 00 00 00 00 00"},
    {"gain and offset send their low bytes", F::NVX79, M::Capture,
     [](RegisterInputs& in) {
         // 300 is 0x012c and 256 is 0x0100, so the bytes sent are 2c and 00. The high parts are
         // dropped, not clamped to 255.
         in.gainBar = 300;
         in.offsetBar = 256;
         in.BinMode = 2;
     },
     "2c 00 00 00 e8 03 00 00 02 02 c8 06 54 05 00 00 00 00 00 00 00 00 00 01 "
     "00 00 00 00 00 00 0a 00 00 00 00 00 64 00 00 00 00 00 00 00"},
};

// Each case gets a new record, so bytes that a routine leaves alone show up as zero and can't be
// left from the case before. Both the routine and its table row must exist, or the geometry bytes
// would mean nothing.
TEST(RegisterFill, RecordsByteForByte) {
    for (const auto& c : kRecordCases) {
        SCOPED_TRACE(c.name);
        RegisterInputs in = defaults();
        c.tweak(in);
        RegisterBlock record;
        const RegisterFill fill = fillRegister(c.family, c.mode, in, record);
        EXPECT_TRUE(fill.routineExists);
        EXPECT_TRUE(fill.rowExists);
        EXPECT_EQ(hexOf(record), c.hex);
    }
}

// An exposure shorter than the model trim is sent whole with ShortExposure set; otherwise the trim
// is subtracted. Equality counts as long enough, so 10 - 10 sends 0 without the flag.
TEST(RegisterFill, ModelTrimEdges) {
    struct Case {
        std::uint32_t exposure;
        std::uint8_t trim;
        std::uint32_t sent;
        std::uint8_t shortExposure;
    };
    const Case cases[] = {
        {9, 10, 9, 1},      // below the trim: sent unchanged, flagged
        {10, 10, 0, 0},     // equal: trimmed to 0
        {11, 10, 1, 0},     // above: trimmed
        {0, 10, 0, 1},      // zero is below any trim
        {0, 0, 0, 0},       // no trim: nothing changes
        {1000, 0, 1000, 0}  // no trim: nothing changes
    };
    for (const auto& c : cases) {
        // The trim is cast to int because a uint8_t would be printed as a character.
        SCOPED_TRACE(testing::Message() << c.exposure << " ms, trim " << int(c.trim));
        RegisterInputs in = defaults();
        in.exposureBar = static_cast<int>(c.exposure);
        in.ExposureTrim = c.trim;
        // The same edges must hold in Capture, Focus and Preview routines of different families,
        // so the expected values need no family column.
        for (auto [family, mode] : {std::pair{F::NVX42, M::Capture},
                                    {F::NVX37, M::Focus},
                                    {F::NVX31, M::Preview},
                                    {F::NVX59, M::Capture}}) {
            RegisterBlock r;
            fillRegister(family, mode, in, r);
            EXPECT_EQ(r.ExposureTime, c.sent);
            EXPECT_EQ(r.ShortExposure, c.shortExposure);
        }
    }
}

// NVX57 subtracts a fixed 300 ms in Capture and 30 ms in Focus. Equality goes the other way from
// the model trim: exactly 300 is sent whole and flagged, and only from 301 on is the amount
// subtracted, so 5000 gives 4700.
TEST(RegisterFill, FixedTrimEdges) {
    struct Case {
        ExposureMode mode;
        int exposure;
        std::uint32_t sent;
        std::uint8_t shortExposure;
    };
    const Case cases[] = {
        {M::Capture, 300, 300, 1},   {M::Capture, 301, 1, 0}, {M::Capture, 0, 0, 1},
        {M::Capture, 5000, 4700, 0}, {M::Focus, 30, 30, 1},   {M::Focus, 31, 1, 0},
        {M::LiveFocus, 30, 30, 0},  // live routines never trim
        {M::Preview, 30, 30, 0},    // NVX57 previews do not trim
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " " << c.exposure);
        RegisterInputs in = defaults();
        in.exposureBar = c.exposure;
        in.ExposureTrim = 10;  // ignored by the NVX57 routines
        RegisterBlock r;
        fillRegister(F::NVX57, c.mode, in, r);
        EXPECT_EQ(r.ExposureTime, c.sent);
        EXPECT_EQ(r.ShortExposure, c.shortExposure);
    }
}

TEST(RegisterFill, TrimVariantPerRoutine) {
    // Routines that send the exposure as read despite a model trim.
    RegisterInputs in = defaults();
    // A trim of 10 against the default 1000 ms separates the two groups below: 1000 means the trim
    // was ignored and 990 that it was applied.
    in.ExposureTrim = 10;
    const std::pair<CameraFamily, ExposureMode> untrimmed[] = {
        {F::NVX45, M::Preview},     {F::NVX64, M::Preview},   {F::NVX66, M::Preview},
        {F::NVX31, M::Capture},     {F::NVX34, M::Capture},   {F::NVX42L, M::Capture},
        {F::NVX45, M::Capture},     {F::NVX64, M::Capture},   {F::NVX66, M::Capture},
        {F::NVX31, M::Focus},       {F::NVX53, M::Focus},     {F::VIS5P, M::Focus},
        {F::NVX42, M::LivePreview}, {F::NVX42, M::LiveFocus}, {F::NVX37, M::LiveFocus},
    };
    for (auto [family, mode] : untrimmed) {
        SCOPED_TRACE(std::string(familyName(family)) + std::string(modeSuffix(mode)));
        RegisterBlock r;
        fillRegister(family, mode, in, r);
        EXPECT_EQ(r.ExposureTime, 1000u);
    }
    // The same family can stand in both lists. NVX34 and NVX53 trim in Preview, while NVX34
    // Capture and NVX53 Focus do not, so the rule belongs to the routine and not to the camera.
    const std::pair<CameraFamily, ExposureMode> trimmed[] = {
        {F::NVX34, M::Preview},  {F::NVX53, M::Preview}, {F::NVX79, M::Preview},
        {F::NVX68, M::Capture},  {F::VIS5P, M::Capture}, {F::NVXW4K, M::Capture},
        {F::NVX45L, M::Capture}, {F::NVX42, M::Focus},   {F::NVX45L, M::Focus},
    };
    for (auto [family, mode] : trimmed) {
        SCOPED_TRACE(std::string(familyName(family)) + std::string(modeSuffix(mode)));
        RegisterBlock r;
        fillRegister(family, mode, in, r);
        EXPECT_EQ(r.ExposureTime, 990u);
    }
}

// Uses one set of inputs throughout, so the seconds unit stays on and the trim, once set, stays at
// 10.
TEST(RegisterFill, CaptureUnitSeconds) {
    RegisterInputs in = defaults();
    in.exposureBar = 5;
    in.captureUnitSeconds = true;
    RegisterBlock r;
    fillRegister(F::NVX64, M::Capture, in, r);
    EXPECT_EQ(r.ExposureTime, 5000u);
    in.ExposureTrim = 10;
    fillRegister(F::NVX42, M::Capture, in, r);
    EXPECT_EQ(r.ExposureTime, 4990u);  // seconds first, then the trim
    // The unit belongs to the Capture bar only.
    fillRegister(F::NVX64, M::Preview, in, r);
    // NVX64 Preview takes the bar as 5 ms and does not trim it either, or the short-exposure case
    // would apply, since 5 is below 10.
    EXPECT_EQ(r.ExposureTime, 5u);
}

// In Capture, high speed gives 1 and wins over slowest. Slowest gives 2 only for the families that
// support it and only at binning 1; otherwise the byte is 0. The Preview, Focus and LiveFocus rows
// expect 1 whatever the options say.
TEST(RegisterFill, ReadoutSpeed) {
    struct Case {
        CameraFamily family;
        ExposureMode mode;
        bool high, slowest;
        int bin;
        std::uint8_t speed;
    };
    const Case cases[] = {
        {F::NVX45, M::Capture, false, true, 1, 2},    {F::NVX45, M::Capture, false, true, 2, 0},
        {F::NVX45, M::Capture, true, true, 1, 1},     {F::NVX45, M::Capture, false, false, 1, 0},
        {F::NVX64, M::Capture, false, true, 1, 2},    {F::NVX66, M::Capture, false, true, 1, 2},
        {F::NVX66, M::Capture, false, true, 4, 0},    {F::NVX57, M::Capture, false, true, 1, 0},
        {F::NVX42, M::Capture, false, true, 1, 0},    {F::NVX42, M::Capture, true, false, 1, 1},
        {F::NVX45, M::Preview, false, true, 1, 1},    {F::NVX45, M::Focus, false, false, 1, 1},
        {F::NVX37, M::LiveFocus, false, false, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(familyName(c.family)) + std::string(modeSuffix(c.mode)));
        RegisterInputs in = defaults();
        in.highSpeedReadout = c.high;
        in.slowestReadout = c.slowest;
        in.BinMode = c.bin;
        RegisterBlock r;
        fillRegister(c.family, c.mode, in, r);
        EXPECT_EQ(r.ReadoutSpeed, c.speed);
    }
}

// Away from the ends the strip follows the centre. For NVX37 at 300 the centre line is 4 x 300 =
// 1200, so the top skip is 1200 - 100 = 1100 and the bottom skip 1772 - 1200 = 572. Beyond a limit
// one skip is 0 and the other is a fixed value, which is not always what the formula would give at
// that limit.
TEST(RegisterFill, FocusWindowRule) {
    struct Case {
        CameraFamily family;
        ExposureMode mode;
        int y;
        std::uint16_t top, bottom;
    };
    // Neighbouring centres pin down the limits: NVX59 LiveFocus still follows the centre at 1020,
    // giving 970 and 150, and jumps to 1120 and 0 at 1021. NVX42L at 410 gives 820, inside the
    // Focus range but past the live limit of 815.
    const Case cases[] = {
        {F::NVX37, M::Focus, 20, 0, 1972},  // 80 < 100: strip at the top
        {F::NVX37, M::Focus, 300, 1100, 572},
        {F::NVX37, M::Focus, 450, 1972, 0},  // 1800 > 1772: strip at the bottom
        {F::NVX37, M::Focus, 25, 0, 1672},   // exactly h: the strip starts at the top
        // Bottom skip goes negative between B and U: the low 16 bits are sent.
        {F::NVX42, M::Focus, 600, 1150, 0xff15},
        {F::NVX42, M::Focus, 1300, 965, 0},
        {F::NVX42, M::Focus, -10, 0, 965},  // signed: a negative centre is below h
        {F::NVX42L, M::Focus, 410, 720, 95},
        {F::NVX42L, M::LiveFocus, 410, 815, 0},  // live U is 815
        {F::NVX42L, M::Focus, 20, 0, 915},
        {F::NVX42L, M::LiveFocus, 20, 0, 1005},  // live L
        {F::NVX31, M::Focus, 10, 0, 680},
        {F::NVX31, M::LiveFocus, 10, 0, 770},
        {F::NVX53, M::Focus, 0, 0, 941},
        {F::NVX59, M::LiveFocus, 1021, 1120, 0},
        {F::NVX59, M::LiveFocus, 1020, 970, 150},
        {F::NVX34, M::Focus, 300, 0, 0},  // full frame, no window
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << familyName(c.family) << modeSuffix(c.mode) << " y=" << c.y);
        RegisterInputs in = defaults();
        in.FocusCenterY = c.y;
        RegisterBlock r;
        fillRegister(c.family, c.mode, in, r);
        EXPECT_EQ(r.SkipTop, c.top);
        EXPECT_EQ(r.SkipBottom, c.bottom);
    }
    // The case with the expected value written above: 965 - 1200 = -235.
    EXPECT_EQ(0xff15, static_cast<std::uint16_t>(-235));
}

// One record goes through a focus routine and then a non-focus one, as in a session. A skip left
// over from Focus would crop the next full frame.
TEST(RegisterFill, NonFocusRoutinesClearSkips) {
    RegisterInputs in = defaults();
    RegisterBlock r;
    fillRegister(F::NVX59, M::Focus, in, r);
    // Without a non-zero skip to begin with, the zero checks after the next fill would prove
    // nothing.
    ASSERT_NE(r.SkipTop, 0);
    // Binning 1 matters here, because NVX59 Capture at binning 3 sets skips of its own.
    fillRegister(F::NVX59, M::Capture, in, r);
    EXPECT_EQ(r.SkipTop, 0);
    EXPECT_EQ(r.SkipBottom, 0);
    fillRegister(F::NVX37, M::Focus, in, r);
    ASSERT_NE(r.SkipTop, 0);
    fillRegister(F::NVX37, M::LivePreview, in, r);
    EXPECT_EQ(r.SkipTop, 0);
    EXPECT_EQ(r.SkipBottom, 0);
}

TEST(RegisterFill, Flag23And20PerRoutine) {
    RegisterInputs in = defaults();
    for (const auto& fam : familyRoutineRows()) {
        // Walks every mode of every family, so a routine added to the table falls under these
        // rules too.
        for (int m = 0; m < static_cast<int>(kExposureModeCount); ++m) {
            const auto mode = static_cast<ExposureMode>(m);
            if (!hasRoutine(fam.family, mode)) continue;
            SCOPED_TRACE(std::string(familyName(fam.family)) + std::string(modeSuffix(mode)));
            RegisterBlock r;
            // 7 is a value no routine is expected to send, so a flag that was left untouched can't
            // pass for 0 or 1.
            r.Flag23 = 7;
            r.Flag20 = 7;
            fillRegister(fam.family, mode, in, r);
            const bool focus = mode == M::Focus || mode == M::LiveFocus;
            // NVX34 is the exception because its focus reads the full frame rather than a window,
            // and it sends 1 as the other modes do.
            EXPECT_EQ(r.Flag23, focus && fam.family != F::NVX34 ? 0 : 1);
            // Flag20 marks just these routines; the rest must write 0 over the 7.
            const bool flag20 = (fam.family == F::NVX31 && mode == M::Capture) ||
                                (fam.family == F::NVX42L && mode == M::Capture) ||
                                (fam.family == F::NVX34 && focus);
            EXPECT_EQ(r.Flag20, flag20 ? 1 : 0);
            EXPECT_EQ(r.Byte36, 100);
        }
    }
}

// Pairs a routine with its live counterpart where they differ. NVX57 Preview and LivePreview
// differ in Flag18 and patch size, NVX45L only in Byte30, 100 against 44, and NVX64 Focus sends
// Flag18 as 1 in both.
TEST(RegisterFill, Flag18AndByte30LiveDifferences) {
    struct Case {
        CameraFamily family;
        ExposureMode mode;
        std::uint16_t flag18;
        std::uint8_t byte30;
        std::int32_t patch;
    };
    const Case cases[] = {
        {F::NVX57, M::Preview, 0, 100, 1024},       {F::NVX57, M::LivePreview, 1, 100, 40960},
        {F::NVX45L, M::Preview, 0, 100, 2308096},   {F::NVX45L, M::LivePreview, 0, 44, 2308096},
        {F::NVX75, M::Preview, 0, 250, 768000},     {F::NVX75, M::LivePreview, 0, 44, 768000},
        {F::NVX78, M::LivePreview, 0, 25, 1594880}, {F::NVX31, M::Focus, 0, 0, 4096},
        {F::NVX31, M::LiveFocus, 1, 0, 4096},       {F::NVX64, M::Focus, 1, 0, 4096},
        {F::NVX64, M::LiveFocus, 1, 0, 4096},       {F::VIS5P, M::Focus, 0, 0, 4096},
        {F::VIS5P, M::LiveFocus, 0, 25, 4096},      {F::NVX79, M::Focus, 0, 0, 102400},
        {F::NVX79, M::LiveFocus, 1, 25, 102400},    {F::NVX45, M::LiveFocus, 0, 25, 7168},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(familyName(c.family)) + std::string(modeSuffix(c.mode)));
        RegisterBlock r;
        // Starting at 9 shows that the routine writes Flag18 even where the expected value is 0.
        r.Flag18 = 9;
        const RegisterFill fill = fillRegister(c.family, c.mode, defaults(), r);
        EXPECT_EQ(r.Flag18, c.flag18);
        EXPECT_EQ(r.Byte30, c.byte30);
        // The patch size is returned beside the record and is not among the bytes sent to the
        // camera.
        EXPECT_EQ(fill.PatchSize, c.patch);
    }
}

// For NVX42 Capture the camera code flag picks one of two lead skips, for example 2500 or 1500 at
// 1x1. The decode step must carry the same number as the record, because the decoder has to skip
// just as many samples as the camera was told to put in front.
TEST(RegisterFill, CameraCodeFlagSelectsLeadSkip) {
    struct Case {
        int bin;
        std::uint8_t flag;
        std::uint16_t lead;
        DecodeOp op;
        int decodeLead;
    };
    const Case cases[] = {
        {1, 0, 2500, DecodeOp::ConvertNVX42DataBIN11, 2500},
        {1, 1, 1500, DecodeOp::ConvertNVX42DataBIN11, 1500},
        {2, 0, 2300, DecodeOp::ConvertNVX42DataBIN22, 2300},
        {2, 1, 1250, DecodeOp::ConvertNVX42DataBIN22, 1250},
        {4, 1, 0, DecodeOp::ConvertNVX42DataBIN44, 0},
    };
    for (const auto& c : cases) {
        RegisterInputs in = defaults();
        in.BinMode = c.bin;
        in.CameraCodeFlag = c.flag;
        RegisterBlock r;
        const RegisterFill fill = fillRegister(F::NVX42, M::Capture, in, r);
        EXPECT_EQ(r.LeadSkip, c.lead);
        EXPECT_EQ(fill.decode.op, c.op);
        EXPECT_EQ(fill.decode.lead, c.decodeLead);
    }
    // Other families ignore the flag.
    RegisterInputs in = defaults();
    in.CameraCodeFlag = 1;
    RegisterBlock r;
    fillRegister(F::NVX31, M::Capture, in, r);
    EXPECT_EQ(r.LeadSkip, 1200);
}

// Runs routines one after another on a single record to show which option fields each one writes,
// clears or leaves. The order of the calls matters: every check depends on what the earlier fills
// left behind.
TEST(RegisterFill, OptionsCarryOverBetweenRoutines) {
    RegisterBlock r;
    RegisterInputs opts = defaults();
    opts.signalClamp = true;
    opts.fineTone = 7;
    opts.motorHeating = 2;
    opts.darkFrame = true;
    fillRegister(F::NVX45, M::Capture, opts, r);
    EXPECT_EQ(r.Clamp, 1);
    EXPECT_EQ(r.FineTone, 7);
    EXPECT_EQ(r.MotorHeating, 2);
    EXPECT_EQ(r.DarkFrame, 1);

    // NVX53 Focus reads clamp and heating, leaves the fine tone; the dark
    // frame is cleared by every routine that does not read it.
    RegisterInputs plain = defaults();
    // An empty optional stands for no level chosen, and a routine that reads the heating then
    // keeps what the record holds.
    plain.motorHeating.reset();
    fillRegister(F::NVX53, M::Focus, plain, r);
    EXPECT_EQ(r.Clamp, 0);
    EXPECT_EQ(r.FineTone, 7);
    EXPECT_EQ(r.MotorHeating, 2);  // no radio button checked: kept
    EXPECT_EQ(r.DarkFrame, 0);

    // Puts all four options back, since the NVX53 call has just cleared the clamp and the dark
    // frame.
    fillRegister(F::NVX45, M::Capture, opts, r);
    // NVX42 reads none of the options: clamp and heating carry over, the fine
    // tone and the dark frame are cleared.
    fillRegister(F::NVX42, M::Capture, plain, r);
    EXPECT_EQ(r.Clamp, 1);
    EXPECT_EQ(r.FineTone, 0);
    EXPECT_EQ(r.MotorHeating, 2);
    EXPECT_EQ(r.DarkFrame, 0);

    // NVX34 Capture leaves the dark frame and reads clamp and fine tone.
    fillRegister(F::NVX45, M::Capture, opts, r);
    // Binning 2 is used so the complete record can be compared with a table row.
    RegisterInputs bin2 = defaults();
    bin2.BinMode = 2;
    fillRegister(F::NVX34, M::Capture, bin2, r);
    // At offset 34 the dark frame is still 1 and at offset 41 the heating is still 2, both from
    // the NVX45 fill. The clamp at offset 28 and the fine tone at offset 38 were read from the new
    // inputs and are 0.
    EXPECT_EQ(hexOf(r),
              "32 78 00 00 e8 03 00 00 02 02 90 01 2a 01 00 00 00 00 00 00 00 00 00 01 "
              "00 00 00 00 00 00 1e 00 00 00 01 00 64 00 00 00 00 02 00 00");
    fillRegister(F::NVX34, M::Preview, plain, r);
    // The Preview routine of the same family does clear the dark frame, so leaving it is
    // particular to Capture.
    EXPECT_EQ(r.DarkFrame, 0);

    // NVX59 Focus leaves the fine tone too; NVX59 Capture clears it.
    fillRegister(F::NVX57, M::Capture, opts, r);
    EXPECT_EQ(r.FineTone, 7);
    fillRegister(F::NVX59, M::LiveFocus, plain, r);
    EXPECT_EQ(r.FineTone, 7);
    fillRegister(F::NVX59, M::Capture, plain, r);
    EXPECT_EQ(r.FineTone, 0);

    // Heating: level 0 is a value, not "none".
    RegisterInputs level0 = plain;
    // With the level set to 0 the optional holds a value, so the routine must write it instead of
    // keeping the old one.
    level0.motorHeating = 0;
    fillRegister(F::NVX53, M::LiveFocus, level0, r);
    EXPECT_EQ(r.MotorHeating, 0);
    RegisterInputs level1 = plain;
    level1.motorHeating = 1;
    fillRegister(F::NVX53, M::Preview, level1, r);  // does not read it
    EXPECT_EQ(r.MotorHeating, 0);
}

// Checks the list of routines that read the clamp from both sides: those listed must write it, and
// all the others must leave it alone.
TEST(RegisterFill, ClampReadersAndOthers) {
    const std::pair<CameraFamily, ExposureMode> readers[] = {
        {F::NVX45, M::Preview},   {F::NVX45, M::LivePreview}, {F::NVX45, M::Capture},
        {F::NVX45, M::Focus},     {F::NVX45, M::LiveFocus},   {F::NVX34, M::Capture},
        {F::NVX64, M::Preview},   {F::NVX64, M::Capture},     {F::NVX64, M::LivePreview},
        {F::NVX66, M::Preview},   {F::NVX66, M::Capture},     {F::NVX66, M::LivePreview},
        {F::NVX53, M::Focus},     {F::NVX53, M::LiveFocus},   {F::NVX59, M::Focus},
        {F::NVX59, M::LiveFocus},
    };
    RegisterInputs on = defaults();
    on.signalClamp = true;
    // Counts the listed pairs actually met in the walk. A pair whose routine does not exist would
    // be skipped without a failure, and only the total at the end would reveal it.
    int readerCount = 0;
    for (const auto& fam : familyRoutineRows()) {
        for (int m = 0; m < static_cast<int>(kExposureModeCount); ++m) {
            const auto mode = static_cast<ExposureMode>(m);
            if (!hasRoutine(fam.family, mode)) continue;
            bool reads = false;
            for (auto [f, md] : readers) reads |= f == fam.family && md == mode;
            readerCount += reads;
            SCOPED_TRACE(std::string(familyName(fam.family)) + std::string(modeSuffix(mode)));
            RegisterBlock r;
            // 5 is neither on nor off, so a routine that wrote 0 or 1 without being listed is
            // caught as well.
            r.Clamp = 5;
            fillRegister(fam.family, mode, on, r);
            EXPECT_EQ(r.Clamp, reads ? 1 : 5);
        }
    }
    EXPECT_EQ(readerCount, static_cast<int>(std::size(readers)));
}

// NVX42 Capture has no row for binning 3. The routine still writes the inputs, such as the new
// gain of 7, but the geometry stays that of the last binning that had a row, and neither a decoder
// nor a frame copy is planned.
TEST(RegisterFill, BinWithoutRowKeepsGeometry) {
    RegisterInputs in = defaults();
    RegisterBlock r;
    // A valid fill at binning 1 comes first, so the geometry to be kept is not just zeros.
    const RegisterFill first = fillRegister(F::NVX42, M::Capture, in, r);
    ASSERT_TRUE(first.rowExists);
    const RegisterBlock before = r;
    in.BinMode = 3;
    in.gainBar = 7;
    const RegisterFill fill = fillRegister(F::NVX42, M::Capture, in, r);
    EXPECT_TRUE(fill.routineExists);
    EXPECT_FALSE(fill.rowExists);
    EXPECT_FALSE(fill.copiesFrameArea);
    EXPECT_EQ(fill.decode.op, DecodeOp::None);
    EXPECT_EQ(r.Gain, 7);
    EXPECT_EQ(r.HBin, before.HBin);
    EXPECT_EQ(r.VBin, before.VBin);
    EXPECT_EQ(r.LineSize, before.LineSize);
    EXPECT_EQ(r.VerticalSize, before.VerticalSize);
    EXPECT_EQ(r.LeadSkip, before.LeadSkip);
    EXPECT_EQ(r.Byte30, before.Byte30);
}

// For these families the decoder is chosen by binning even where the table has no row. With a row
// the call carries its own size, as in 360 x 263 for VIS5P 4x4; without one it takes the frame
// size already in place.
TEST(RegisterFill, DecodeByBinFamilies) {
    RegisterInputs in = defaults();
    RegisterBlock r;
    in.BinMode = 4;
    RegisterFill fill = fillRegister(F::VIS5P, M::Capture, in, r);
    EXPECT_EQ(fill.decode.op, DecodeOp::ConvertNVX42DataBIN22);
    EXPECT_EQ(fill.decode.width, 360);
    EXPECT_EQ(fill.decode.height, 263);
    EXPECT_EQ(fill.decode.lead, 0);
    EXPECT_FALSE(fill.decode.usesCurrentFrameSize);

    // Binnings without a row still decode, with the frame size in place.
    fill = fillRegister(F::NVXW4K, M::Capture, in, r);
    EXPECT_FALSE(fill.rowExists);
    EXPECT_EQ(fill.decode.op, DecodeOp::ConvertNVX42DataBIN22);
    EXPECT_TRUE(fill.decode.usesCurrentFrameSize);
    EXPECT_EQ(describeDecode(fill.decode),
              "ConvertNVX42DataBIN22(buf, FrameWidth, FrameHeight, 0)");
    in.BinMode = 3;
    fill = fillRegister(F::VIS5P, M::Capture, in, r);
    EXPECT_FALSE(fill.rowExists);
    EXPECT_EQ(fill.decode.op, DecodeOp::SwapSampleBytes);
    EXPECT_TRUE(fill.decode.usesCurrentFrameSize);
}

// The record starts with non-zero values and is reused for every pair, so any byte written by a
// call that should do nothing shows up in the comparison.
TEST(RegisterFill, NoRoutineWritesNothing) {
    RegisterBlock r;
    r.Gain = 9;
    r.ExposureTime = 1234;
    const RegisterBlock before = r;
    for (auto [family, mode] : {std::pair{F::NVX68, M::Preview},
                                {F::NVX68, M::Focus},
                                {F::NVXW4K, M::LivePreview},
                                {F::NVXW4K, M::LiveFocus},
                                {F::NVX73, M::LiveFocus}}) {
        const RegisterFill fill = fillRegister(family, mode, defaults(), r);
        EXPECT_FALSE(fill.routineExists);
        EXPECT_EQ(toBytes(r), toBytes(before));
    }
}

// A fine-tone caption that is not a number ends the routines that read it
// before they write anything; the others go on without it.
TEST(RegisterFill, AFineToneThatIsNotANumberStopsTheRoutinesThatReadIt) {
    for (const auto& fam : familyRoutineRows()) {
        for (int m = 0; m < static_cast<int>(kExposureModeCount); ++m) {
            const auto mode = static_cast<ExposureMode>(m);
            if (!hasMode(fam.routines, mode)) continue;
            SCOPED_TRACE(std::string(familyName(fam.family)) + std::string(modeSuffix(mode)));
            RegisterInputs in = defaults();
            // An empty optional stands for the caption that could not be read as a number.
            in.fineTone = std::nullopt;
            RegisterBlock r;
            // 77 makes the record non-zero, so clearing the fine tone would also count as a write.
            r.FineTone = 77;
            const RegisterBytes before = toBytes(r);
            const RegisterFill fill = fillRegister(fam.family, mode, in, r);
            EXPECT_TRUE(fill.routineExists);
            // For readers the whole record must stay as it was, not just the fine tone, since a
            // half-filled record would mix two exposures' settings. For the others the stop text
            // is empty and the bytes change, if only through the gain.
            if (hasMode(fam.readsFineTone, mode)) {
                EXPECT_EQ(fill.stopped, kFineToneNotANumber);
                EXPECT_EQ(toBytes(r), before);
            } else {
                EXPECT_EQ(fill.stopped, "");
                EXPECT_NE(toBytes(r), before);
            }
        }
    }
}

// The exposure asked for, before the trim that makes up for the camera's own time.
TEST(RegisterFill, TheAskedExposureIsKeptBesideTheSentOne) {
    // Asked is the exposure in milliseconds after the unit is applied and before any trim, and
    // sent is what the record holds: 2 s is 2000 asked and 1990 sent with a trim of 10, while
    // NVX57 sends 2000 - 300 = 1700.
    struct Case {
        CameraFamily family;
        ExposureMode mode;
        int bar;
        bool seconds;
        std::uint8_t trim;
        std::uint32_t asked, sent;
    };
    const Case cases[] = {
        {F::NVX42, M::Capture, 2, true, 10, 2000, 1990},
        {F::NVX42, M::Preview, 9, false, 10, 9, 9},  // shorter than the trim: sent as it is
        {F::NVX57, M::Capture, 2000, false, 0, 2000, 1700},
        {F::NVX66, M::Capture, 60, true, 10, 60000, 60000},  // no trim in this routine
    };
    for (const Case& c : cases) {
        RegisterInputs in = defaults();
        in.exposureBar = c.bar;
        in.captureUnitSeconds = c.seconds;
        in.ExposureTrim = c.trim;
        RegisterBlock r;
        const RegisterFill fill = fillRegister(c.family, c.mode, in, r);
        EXPECT_EQ(fill.AskedMs, c.asked) << familyName(c.family) << modeSuffix(c.mode);
        EXPECT_EQ(r.ExposureTime, c.sent) << familyName(c.family) << modeSuffix(c.mode);
    }
}

// The send variant depends on the family alone: four families use New, whatever the mode, and the
// others use Old.
TEST(RegisterFill, SendVariant) {
    for (const auto& fam : familyRoutineRows()) {
        const bool isNew = fam.family == F::NVX45 || fam.family == F::NVX57 ||
                           fam.family == F::NVX64 || fam.family == F::NVX66;
        for (int m = 0; m < static_cast<int>(kExposureModeCount); ++m) {
            const auto mode = static_cast<ExposureMode>(m);
            RegisterBlock r;
            const RegisterFill fill = fillRegister(fam.family, mode, defaults(), r);
            if (!fill.routineExists) continue;
            SCOPED_TRACE(std::string(familyName(fam.family)) + std::string(modeSuffix(mode)));
            EXPECT_EQ(fill.send, isNew ? SendVariant::New : SendVariant::Old);
        }
    }
}

// Every routine after every other, with options switched on and off: the
// padding and the never-set bytes stay zero on the wire, Byte36 stays 100.
TEST(RegisterFill, PaddingAndConstantBytes) {
    // A single record lives through the whole run, so a stray write by one routine is still there
    // to be seen after the next.
    RegisterBlock r;
    int step = 0;
    // The second round also runs the first families after the last ones, an order that the first
    // round can't cover.
    for (int round = 0; round < 2; ++round) {
        for (const auto& fam : familyRoutineRows()) {
            for (int m = 0; m < static_cast<int>(kExposureModeCount); ++m) {
                // Includes binnings that have no table row for some routines, since those fills
                // must respect the same bytes.
                for (int bin = 1; bin <= 4; ++bin) {
                    RegisterInputs in = defaults();
                    // The bars move past byte limits on purpose: gain 255 is followed by 256,
                    // whose low byte is 0. A value written wider than its field would spill into
                    // the padding at offsets 2 and 3.
                    in.gainBar = 255 + step;
                    in.offsetBar = 511 - step;
                    // 196608 is 0x030000, so the exposure uses its third byte as well.
                    in.exposureBar = 65536 * 3 + step;
                    in.BinMode = bin;
                    // The low bits of the step act as switches: the clamp changes at each step,
                    // the dark frame every two and high speed every four, which runs through all
                    // their combinations.
                    in.signalClamp = (step & 1) != 0;
                    in.darkFrame = (step & 2) != 0;
                    // Fills both bytes of the fine tone, so that a shifted or wider write would
                    // show at offset 37 or 40.
                    in.fineTone = 0xFFFF;
                    in.motorHeating = static_cast<std::uint8_t>(step % 3);
                    in.highSpeedReadout = (step & 4) != 0;
                    in.slowestReadout = true;
                    in.FocusCenterY = step * 7;
                    ++step;
                    const RegisterFill fill =
                        fillRegister(fam.family, static_cast<ExposureMode>(m), in, r);
                    if (!fill.routineExists) continue;
                    const RegisterBytes b = toBytes(r);
                    // Offsets 2, 3, 31 and 37 are padding; the others are the bytes that no
                    // routine sets. They are checked in the serialised form because that is what
                    // the camera receives.
                    for (std::size_t at : {2, 3, 22, 25, 27, 29, 31, 35, 37, 40, 42, 43})
                        EXPECT_EQ(b[at], 0) << "offset " << at;
                    EXPECT_EQ(b[36], 100);
                }
            }
        }
    }
}

// 0xAB shows that letters come out in lower case, and 0x0F that a small value keeps its leading
// zero.
TEST(RegisterBlockHex, LowercasePairsWithSingleSpaces) {
    RegisterBlock r;
    r.Gain = 0xAB;
    r.MotorHeating = 0x0F;
    const std::string hex = toHex(toBytes(r));
    // 44 bytes take two digits each with 43 spaces between them: 88 + 43 = 131, with no space at
    // the end.
    EXPECT_EQ(hex.size(), 44u * 3 - 1);
    EXPECT_EQ(hex.substr(0, 6), "ab 00 ");
    // Four bytes take 4 * 3 - 1 = 11 characters, so this is offsets 40 to 43, with the heating at
    // 41.
    EXPECT_EQ(hex.substr(hex.size() - 11), "00 0f 00 00");
}

}  // namespace
}  // namespace vesto
