/*
 * Checks what choosing a camera model does to the program's state: the rectangles and flags copied
 * into a ModelRecord, the names, the camera code flag and the advanced settings reloaded from the
 * ini text. A record is filled over what a former choice left, so several tests look at values
 * that must survive as much as at those that change. Tests that touch the global App reset it
 * before and after, and those that ask a camera set up the simulator first.
 */
#include "app/model_selection.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "sim/simulator.h"

namespace vesto {
namespace {

using Rect = std::array<std::uint16_t, 4>;  // x, y, width, height

Rect areaOf(const ModelRecord& r, std::size_t bin) {
    return {r.AreaX[bin], r.AreaY[bin], r.AreaWidth[bin], r.AreaHeight[bin]};
}
Rect overscanOf(const ModelRecord& r, std::size_t bin) {
    return {r.OverscanX[bin], r.OverscanY[bin], r.OverscanWidth[bin], r.OverscanHeight[bin]};
}

// A record whose every rectangle is marked, so that kept values show.
ModelRecord markedRecord() {
    ModelRecord r;
    for (std::size_t bin = 0; bin < 4; ++bin) {
        // The marks 9000 to 9003 tell the bins apart, so a bin kept from the wrong index would
        // show. They match none of the sizes in the cases below.
        const auto mark = static_cast<std::uint16_t>(9000 + bin);
        r.AreaX[bin] = r.AreaY[bin] = r.AreaWidth[bin] = r.AreaHeight[bin] = mark;
        r.OverscanX[bin] = r.OverscanY[bin] = r.OverscanWidth[bin] = r.OverscanHeight[bin] = mark;
    }
    // 7 is neither 0 nor 1, so both fields must be written by each choice to match the cases.
    r.TempModuleHX410 = r.TempModuleHX530 = 7;
    return r;
}

constexpr Rect kKept1{9000, 9000, 9000, 9000};
constexpr Rect kKept2{9001, 9001, 9001, 9001};
constexpr Rect kKept3{9002, 9002, 9002, 9002};
constexpr Rect kKept4{9003, 9003, 9003, 9003};

// Record fields after choosing a model over a marked record, written out by
// hand from the camera data sheets; kKept marks a bin the model leaves alone.
struct RecordCase {
    const char* model;
    std::array<Rect, 4> area, overscan;
    std::uint8_t hx410, hx530;
};

// Area and overscan are kept separately. NVX68 gives four areas but overscan for bins 1 and 2
// alone; NVX66 gives four overscans and no area; VIS3P gives no rectangle at all, yet its two
// module fields are still written.
const RecordCase kRecordCases[] = {
    {"NVX31",
     {{{41, 9, 2088, 1550}, {24, 4, 1044, 773}, kKept3, {13, 2, 521, 387}}},
     {{{2140, 15, 30, 1400}, {1070, 8, 15, 750}, kKept3, {535, 3, 7, 350}}},
     0,
     1},
    {"NVX31PRO",
     {{{30, 12, 1392, 1038}, {20, 6, 696, 518}, kKept3, {10, 2, 346, 256}}},
     {{{1424, 10, 30, 1000}, {716, 2, 15, 500}, kKept3, {0, 8, 7, 240}}},
     1,
     0},
    {"NVX34",
     {{{34, 13, 752, 582}, {21, 6, 376, 291}, kKept3, kKept4}},
     {{{787, 10, 30, 550}, {398, 2, 15, 280}, kKept3, kKept4}},
     0,
     0},
    {"NVX42",
     {{{28, 12, 3040, 2016}, {17, 6, 1520, 1008}, kKept3, {9, 0, 760, 504}}},
     {{{3160, 100, 30, 1950}, {1590, 50, 15, 925}, kKept3, {790, 25, 7, 480}}},
     0,
     0},
    {"NVX45",
     {{{40, 40, 3336, 2496}, {24, 17, 1668, 1248}, {20, 9, 1112, 832}, {16, 11, 832, 624}}},
     {{{3486, 30, 30, 2450}, {1750, 20, 15, 1200}, {1170, 10, 15, 800}, {876, 5, 7, 600}}},
     0,
     1},
    {"NVX57",
     {{{34, 16, 4032, 2688}, {22, 9, 2016, 1344}, {18, 6, 1344, 896}, {15, 5, 1008, 672}}},
     {{{4072, 12, 20, 2650}, {2041, 5, 15, 1340}, {1364, 2, 15, 850}, {2, 3, 7, 650}}},
     0,
     1},
    {"NVX66",
     {{kKept1, kKept2, kKept3, kKept4}},
     {{{26, 10, 30, 4000}, {16, 7, 15, 2000}, {15, 2, 15, 1300}, {13, 2, 7, 1000}}},
     0,
     1},
    {"NVX68",
     {{{40, 40, 3336, 2496}, {24, 17, 1668, 1248}, {20, 9, 1112, 832}, {16, 11, 832, 624}}},
     {{{1040, 30, 30, 1000}, {520, 20, 15, 500}, kKept3, kKept4}},
     0,
     1},
    {"NVX79",
     {{{49, 24, 3388, 2704}, {28, 11, 1696, 1352}, kKept3, {14, 6, 848, 675}}},
     {{{17, 20, 25, 2677}, {10, 10, 20, 1300}, kKept3, {1, 10, 22, 650}}},
     0,
     1},
    {"VIS3P", {{kKept1, kKept2, kKept3, kKept4}}, {{kKept1, kKept2, kKept3, kKept4}}, 0, 1},
    {"NVXW4K",
     {{{30, 12, 1392, 1038}, {20, 6, 696, 518}, kKept3, {10, 2, 346, 256}}},
     {{kKept1, kKept2, kKept3, kKept4}},
     0,
     1},
};

TEST(ModelSelection, RecordFieldsFromTheEntryAndKeptWhereItGivesNone) {
    for (const RecordCase& c : kRecordCases) {
        SCOPED_TRACE(c.model);
        const ModelEntry* m = findModelByName(c.model);
        ASSERT_NE(m, nullptr);
        // Each model starts from the marks again; with a shared record the rectangles of the model
        // before would stand where marks are expected.
        ModelRecord r = markedRecord();
        fillModelRecord(*m, r);
        for (std::size_t bin = 0; bin < 4; ++bin) {
            EXPECT_EQ(areaOf(r, bin), c.area[bin]) << "area bin " << bin + 1;
            EXPECT_EQ(overscanOf(r, bin), c.overscan[bin]) << "overscan bin " << bin + 1;
        }
        EXPECT_EQ(r.TempModuleHX410, c.hx410);
        EXPECT_EQ(r.TempModuleHX530, c.hx530);
    }
}

TEST(ModelSelection, ExposureTrimStaysAtTenOnceNvx42WasChosen) {
    // One record goes through the whole test, so a trim set by one choice is still there at the
    // next. NVX42PRO leaves it at 0: the trim belongs to the NVX42 entry, not to names that begin
    // alike.
    ModelRecord r;
    for (const char* name : {"NVX45", "NVX42PRO", "NVX31", "VIS3P"}) {
        fillModelRecord(*findModelByName(name), r);
        EXPECT_EQ(r.ExposureTrim, 0) << name;
    }
    fillModelRecord(*findModelByName("NVX42"), r);
    EXPECT_EQ(r.ExposureTrim, 10);
    // No other entry takes it back.
    for (const ModelEntry& m : kModelTable) {
        fillModelRecord(m, r);
        EXPECT_EQ(r.ExposureTrim, 10) << m.modelName;
    }
}

TEST(ModelSelection, NamesSetAndCleared) {
    AppState& app = App;
    resetAppState();
    const ModelEntry& w4k = *findModelByName("NVXW4K");
    setSelectedModel(w4k, app);
    EXPECT_EQ(app.ModelName, "NVXW4K");
    EXPECT_STREQ(app.DeviceName, "NVXW4-0");
    EXPECT_EQ(app.DeviceName, w4k.deviceName);  // the table's string, valid for the whole run
    EXPECT_EQ(app.Model.AreaWidth[0], 1392);

    clearSelectedModel(app);
    EXPECT_EQ(app.ModelName, "NVX000");
    EXPECT_STREQ(app.DeviceName, "NVX00-0");
    EXPECT_EQ(app.Model.AreaWidth[0], 1392);  // the record is left as it was
    resetAppState();
}

TEST(ModelSelection, CodeFlagIsByteSeven) {
    // Byte seven is the last of eight, counted from 0. Its value is reduced to a flag: 0x80 gives
    // 1, not 0x80.
    struct Case {
        std::array<std::uint8_t, 8> code;
        std::uint8_t flag;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {{0, 0, 0, 0, 0, 0, 0, 1}, 1},
        {{0, 0, 0, 0, 0, 0, 0, 0x80}, 1},
        {{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0}, 0},  // other bytes do not count
    };
    for (const Case& c : cases) EXPECT_EQ(cameraCodeFlag(c.code), c.flag);
}

class CameraCodeFlag : public ::testing::Test {
protected:
    // App and the simulator outlive each test, so both return to their start state on either side
    // of it.
    void SetUp() override {
        resetAppState();
        sim::resetSimulator();
        sim::setConnectedCameras("all");
    }
    void TearDown() override {
        sim::resetSimulator();
        resetAppState();
    }
    // The flag after choosing `model` with the flag at `before`.
    static std::uint8_t flagAfter(const char* model, std::uint8_t before) {
        const ModelEntry& m = *findModelByName(model);
        setSelectedModel(m, App);
        // The flag is set after the model is chosen, so nothing the choice does to it counts, and
        // the result is what updateCameraCodeFlag alone leaves.
        App.CameraCodeFlag = before;
        updateCameraCodeFlag(m, App);
        return App.CameraCodeFlag;
    }
};

TEST_F(CameraCodeFlag, ReadFromTheCameraOfTheEntry) {
    // Each starting flag in this test is the opposite of the expected one, so a flag that was not
    // updated fails.
    sim::setCameraCode("NVX31S-0", {0x12, 4, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(flagAfter("NVX31", 1), 0);
    sim::setCameraCode("NVX31S-0", {0x12, 4, 0, 0, 0, 0, 0, 1});
    EXPECT_EQ(flagAfter("NVX31", 0), 1);
    sim::setCameraCode("NVX42S-0", {0x23, 7, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(flagAfter("NVX42", 1), 0);
    // Read before the camera is opened: the code answers all the same.
    EXPECT_FALSE(sim::snapshot("NVX37S-0").open);
    // 2 counts as well as 1: what matters is that byte seven is not zero.
    sim::setCameraCode("NVX37S-0", {0, 0, 0, 0, 0, 0, 0, 2});
    EXPECT_EQ(flagAfter("NVX37", 0), 1);
    // A camera that does not answer gives a zero code.
    sim::setConnectedCameras("none");
    EXPECT_EQ(flagAfter("NVX42L", 1), 0);
}

TEST_F(CameraCodeFlag, Nvx53AndNvx59SetItWithoutAsking) {
    for (const char* model : {"NVX53", "NVX59"}) {
        // With a code of all zeros, a flag of 1 cannot have come from the camera.
        sim::setCameraCode(findModelByName(model)->deviceName, {0, 0, 0, 0, 0, 0, 0, 0});
        EXPECT_EQ(flagAfter(model, 0), 1) << model;
    }
}

TEST_F(CameraCodeFlag, OtherModelsLeaveIt) {
    for (const char* model : {"NVX45", "NVX31PRO", "KR770", "VIS3P", "NVXW4K"}) {
        // Two starting values tell a flag left alone from one set to a constant.
        EXPECT_EQ(flagAfter(model, 0), 0) << model;
        EXPECT_EQ(flagAfter(model, 1), 1) << model;
    }
}

TEST(ModelSelection, Nvx31TitleNamesItsTransferSize) {
    // The flag picks the text: 0 gives 1024B and 1 gives 512B, joined to the title without a
    // space.
    EXPECT_EQ(nvx31Title("VESTO V3.28", 0), "VESTO V3.28[NVX31] 1024B version");
    EXPECT_EQ(nvx31Title("VESTO V3.28", 1), "VESTO V3.28[NVX31] 512B version");
}

TEST(AdvancedSettings, DefaultsWithoutTheSections) {
    const AdvancedSettings s = readAdvancedSettings(IniFile::parse("[Preview]\nGain=5\n"));
    EXPECT_EQ(s.phases, (std::array<int, 8>{}));
    EXPECT_EQ(s.motorHeating, 0);
    EXPECT_FALSE(s.clamp);
    EXPECT_FALSE(s.slowest);
    EXPECT_FALSE(s.tecProtect);
}

TEST(AdvancedSettings, EveryEntryFromItsSection) {
    // The key is the phase number and the index one less: 4=2 ends in phases[3]. [CLAMP] is also a
    // section of the main window, but there the key is Clamp and here it is Value. [SLOWEST] is on
    // while [Slowest Speed] is off, so slowest would turn true if the wrong one were read.
    const IniFile ini = IniFile::parse(
        "[Phase]\n1=3\n2=0\n3=1\n4=2\n5=3\n6=0\n8=1\n"
        "[MotorHeating]\nValue=7\n"
        "[CLAMP]\nValue=1\n"
        "[Slowest Speed]\nValue=0\n"
        "[TEC Protect]\nValue=1\n"
        // The main window's own sections with similar names are not these.
        "[SLOWEST]\nSlowest=1\n");
    const AdvancedSettings s = readAdvancedSettings(ini);
    EXPECT_EQ(s.phases, (std::array<int, 8>{3, 0, 1, 2, 3, 0, 0, 1}));  // phase 7 missing: 0
    EXPECT_EQ(s.motorHeating, 7);  // passed on; the window decides what 7 ticks
    EXPECT_TRUE(s.clamp);
    EXPECT_FALSE(s.slowest);
    EXPECT_TRUE(s.tecProtect);
}

TEST(AdvancedSettings, OnlyThreeModelsReloadThemAndOnlyNvx45TheHeating) {
    const IniFile ini = IniFile::parse("[Phase]\n1=2\n[MotorHeating]\nValue=1\n[CLAMP]\nValue=1\n");
    // The whole table is walked, so a further entry that loads these settings fails here until it
    // is named in loads.
    for (const ModelEntry& m : kModelTable) {
        const std::string name = m.modelName;
        const auto s = advancedSettingsFor(m, ini);
        const bool loads = name == "NVX45" || name == "NVX64" || name == "NVX66";
        ASSERT_EQ(s.has_value(), loads) << name;
        if (!loads) continue;
        EXPECT_EQ(s->phases[0], 2) << name;
        EXPECT_TRUE(s->clamp) << name;
        // The text holds a heating value whichever model is chosen; for NVX64 and NVX66 it comes
        // back absent, which is not the same as 0.
        if (name == "NVX45")
            EXPECT_EQ(s->motorHeating, 1);
        else
            EXPECT_FALSE(s->motorHeating.has_value()) << name;
    }
}

}  // namespace
}  // namespace vesto
