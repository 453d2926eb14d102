// The advanced options' entries of the settings file, byte for byte, and
// the packed fine-tone value.
#include "automation/advanced_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/model_selection.h"

namespace vesto {
namespace {

// Phase one is shifted left by 14 bits, and each later phase by two bits less, down to 0 for phase
// eight. So {3, 0, 0, 0, 0, 0, 0, 1} gives 3 * 16384 + 1 = 49153, and a 2 in phase four gives 2 *
// 256 = 512.
TEST(FineTone, PacksTwoBitsPerPhaseWithPhaseOneOnTop) {
    struct Case {
        std::array<int, 8> phases;
        std::uint16_t value;
    };
    const Case cases[] = {
        {{3, 0, 0, 0, 0, 0, 0, 1}, 49153}, {{3, 3, 3, 3, 3, 3, 3, 3}, 65535},
        {{0, 0, 0, 0, 0, 0, 0, 0}, 0},     {{0, 1, 0, 0, 0, 0, 0, 0}, 4096},
        {{0, 0, 0, 2, 0, 0, 0, 0}, 512},   {{1, 2, 3, 0, 1, 2, 3, 0}, 27756},
    };
    for (const Case& c : cases) EXPECT_EQ(FineToneValue(c.phases), c.value) << c.value;
}

// Each test starts with no file at path_, so the expected texts hold the complete contents.
class AdvancedSettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = (std::filesystem::current_path() / "advanced.ini").string();
        std::filesystem::remove(path_);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next call reads it.
    void write(const std::string& text) const { std::ofstream(path_) << text; }
    std::string read() const {
        std::ifstream in(path_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string path_;
};

TEST_F(AdvancedSettingsFile, EachChangeWritesItsOwnSectionAndKeepsTheRest) {
    write("[Preview]\nGain=50\n");
    ASSERT_TRUE(saveAdvancedOption(path_, AdvancedOption::TecProtect, true).written);
    EXPECT_EQ(read(), "[Preview]\nGain=50\n\n[TEC Protect]\nValue=1\n");
    ASSERT_TRUE(saveAdvancedOption(path_, AdvancedOption::SlowestSpeed, false).written);
    ASSERT_TRUE(saveAdvancedOption(path_, AdvancedOption::Clamp, true).written);
    ASSERT_TRUE(saveMotorHeating(path_, 2).written);
    // Changing an existing value rewrites it in place: the section keeps its position, while new
    // sections are appended after a blank line.
    ASSERT_TRUE(saveAdvancedOption(path_, AdvancedOption::TecProtect, false).written);
    EXPECT_EQ(read(),
              "[Preview]\nGain=50\n\n[TEC Protect]\nValue=0\n\n[Slowest Speed]\nValue=0\n\n"
              "[CLAMP]\nValue=1\n\n[MotorHeating]\nValue=2\n");
}

TEST_F(AdvancedSettingsFile, ThePhasesGoTogetherUnderKeysOneToEight) {
    ASSERT_TRUE(saveFineTonePhases(path_, {3, 0, 1, 2, 0, 0, 3, 1}).written);
    EXPECT_EQ(read(), "[Phase]\n1=3\n2=0\n3=1\n4=2\n5=0\n6=0\n7=3\n8=1\n");
}

// What is written is what choosing a model or starting the program reads back.
TEST_F(AdvancedSettingsFile, WhatIsWrittenReadsBack) {
    // Neighbouring phases differ, so a shifted or reversed order would show up.
    saveFineTonePhases(path_, {1, 2, 3, 0, 1, 2, 3, 0});
    saveMotorHeating(path_, 1);
    saveAdvancedOption(path_, AdvancedOption::Clamp, true);
    saveAdvancedOption(path_, AdvancedOption::SlowestSpeed, true);
    saveAdvancedOption(path_, AdvancedOption::TecProtect, true);
    // Loaded afresh from disk, so the values compared come from the file.
    const AdvancedSettings s = readAdvancedSettings(IniFile::load(path_));
    EXPECT_EQ(s.phases, (std::array<int, 8>{1, 2, 3, 0, 1, 2, 3, 0}));
    EXPECT_EQ(s.motorHeating, 1);
    EXPECT_TRUE(s.clamp);
    EXPECT_TRUE(s.slowest);
    EXPECT_TRUE(s.tecProtect);
}

TEST_F(AdvancedSettingsFile, AFolderThatCannotBeWrittenIsSaid) {
    // Folders cannot be created under /proc, even by root, so the save fails whoever runs the
    // test.
    const IniSaveResult r = saveMotorHeating("/proc/vesto-no-such-place/vesto.ini", 1);
    EXPECT_FALSE(r.written);
    EXPECT_FALSE(r.message.empty());
}

}  // namespace
}  // namespace vesto
