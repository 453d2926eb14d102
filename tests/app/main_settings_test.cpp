/*
 * Checks the main window's settings on their way between MainSettings and IniFile, and the name
 * chosen for the settings file. Loading replaces missing or unreadable entries with defaults and
 * clamps levels; storing writes out the full set together with the three close-only options. The
 * naming test runs a copied probe program through a shell, since the name depends on how a program
 * was started.
 */
#include "app/main_settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace vesto {
namespace {

namespace fs = std::filesystem;

// The text a first close writes when every value is still its default.
constexpr const char* kDefaultFile =
    "[Preview]\nGain=50\nOffset=120\nWPOS=65535\nBPOS=0\n"
    "\n[Focus]\nGain=50\nOffset=120\nWPOS=65535\nBPOS=0\n"
    "\n[Capture]\nGain=50\nOffset=120\nWPOS=65535\nBPOS=0\n"
    "\n[TECPROTECT]\nTecProtect=0\n"
    "\n[SLOWEST]\nSlowest=0\n"
    "\n[CLAMP]\nClamp=0\n"
    "\n[SaveImageAreaOnly]\nSaveImageAreaOnly=0\n"
    "\n[AutoStretchMode]\nAutoStretchMode=0\n";

TEST(MainSettings, MissingFileGivesTheDefaultsAndCloseWritesThemAll) {
    const MainSettings s = loadMainSettings(IniFile::parse(""));
    EXPECT_EQ(s.PreviewGain, 50);
    EXPECT_EQ(s.FocusOffset, 120);
    EXPECT_EQ(s.CaptureWPos, 65535);
    EXPECT_EQ(s.CaptureBPos, 0);
    EXPECT_FALSE(s.SaveImageAreaOnly);
    EXPECT_EQ(s.AutoStretchMode, 0);
    IniFile out;
    // The empty braces leave the close-only options off, which gives the zeros under TECPROTECT,
    // SLOWEST and CLAMP.
    storeMainSettings(out, s, {});
    EXPECT_EQ(out.text(), kDefaultFile);
}

TEST(MainSettings, EveryEntryRoundTrips) {
    MainSettings s;
    // The gains, offsets and levels all differ, so two entries swapped on the way would show.
    s.PreviewGain = 1;
    s.PreviewOffset = 2;
    s.FocusGain = 3;
    s.FocusOffset = 4;
    s.CaptureGain = 63;
    s.CaptureOffset = 255;
    s.PreviewWPos = 1000;
    s.PreviewBPos = 10;
    s.FocusWPos = 2000;
    s.FocusBPos = 20;
    s.CaptureWPos = 3000;
    s.CaptureBPos = 30;
    s.SaveImageAreaOnly = true;
    s.AutoStretchMode = 10;
    IniFile out;
    storeMainSettings(out, s, CloseOnlyOptions{true, false, true});
    const IniFile back = IniFile::parse(out.text());
    const MainSettings r = loadMainSettings(back);
    EXPECT_EQ(r.PreviewGain, 1);
    EXPECT_EQ(r.PreviewOffset, 2);
    EXPECT_EQ(r.FocusGain, 3);
    EXPECT_EQ(r.FocusOffset, 4);
    EXPECT_EQ(r.CaptureGain, 63);
    EXPECT_EQ(r.CaptureOffset, 255);
    EXPECT_EQ(r.PreviewWPos, 1000);
    EXPECT_EQ(r.PreviewBPos, 10);
    EXPECT_EQ(r.FocusWPos, 2000);
    EXPECT_EQ(r.FocusBPos, 20);
    EXPECT_EQ(r.CaptureWPos, 3000);
    EXPECT_EQ(r.CaptureBPos, 30);
    EXPECT_TRUE(r.SaveImageAreaOnly);
    EXPECT_EQ(r.AutoStretchMode, 10);
    // Each fallback is the opposite of the expected value, so a missing entry fails.
    EXPECT_TRUE(back.readBool("TECPROTECT", "TecProtect", false));
    EXPECT_FALSE(back.readBool("SLOWEST", "Slowest", true));
    EXPECT_TRUE(back.readBool("CLAMP", "Clamp", false));
}

TEST(MainSettings, DamagedFileLoadsWhatItCan) {
    // [Preview without its closing bracket is no heading, so Gain=17 belongs to no section; the
    // real Preview holds a word and gives the default 50. WPOS 70000 comes down to 65535 and BPOS
    // -5 ends at 0; yes is no number, so the flag stays off.
    const IniFile ini = IniFile::parse(
        "\x01\x02 garbage\n[Preview\nGain=17\n[Preview]\nGain=seventeen\nOffset=99\n"
        "WPOS=70000\nBPOS=-5\n=orphan\n[Capture]\nGain=12\n[SaveImageAreaOnly]\n"
        "SaveImageAreaOnly=yes\n");
    const MainSettings s = loadMainSettings(ini);
    EXPECT_EQ(s.PreviewGain, 50);     // not a number
    EXPECT_EQ(s.PreviewOffset, 99);   // fine
    EXPECT_EQ(s.PreviewWPos, 65535);  // clamped to the 16-bit level range
    EXPECT_EQ(s.PreviewBPos, 0);
    EXPECT_EQ(s.CaptureGain, 12);
    EXPECT_EQ(s.FocusGain, 50);
    EXPECT_FALSE(s.SaveImageAreaOnly);
}

std::string runProbe(const fs::path& dir, const std::string& program, const std::string& args) {
    // The library path points at the folder of the original probe, because the copy runs from
    // another place. program goes in unquoted so that the shell can expand a $PWD in it.
    const std::string command = "cd '" + dir.string() + "' && LD_LIBRARY_PATH='" +
                                fs::path(SETTINGS_PATH_PROBE).parent_path().string() + "' " +
                                program + " " + args;
    std::FILE* out = ::popen(command.c_str(), "r");
    if (out == nullptr) return "<no shell>";
    std::string text;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) text += buffer;
    ::pclose(out);
    // A line end after the printed path would spoil the comparison, so one is dropped.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The name comes from the program as it was started: replacing the program
// while it runs (an update) does not turn it into "vesto (deleted).ini",
// and a program started through a link keeps its settings beside its file.
TEST(MainSettings, NamedFromTheProgramAsStarted) {
    const fs::path dir = fs::current_path() / "started";
    fs::remove_all(dir);
    fs::create_directories(dir / "bin");
    struct Case {
        const char* run;
        const char* args;
        const char* settings;
    } cases[] = {
        {"./bin/vesto", "", "bin/vesto.ini"},
        {"bin/vesto", "--remove-self", "bin/vesto.ini"},
        {"./vesto-link", "", "bin/vesto.ini"},
        {"\"$PWD/bin/vesto\"", "--remove-self", "bin/vesto.ini"},
    };
    for (const Case& c : cases) {
        // copy_file and create_symlink fail when the target exists, so both names are cleared
        // first; removing a name that is already gone is no error.
        fs::remove(dir / "bin" / "vesto");
        fs::remove(dir / "vesto-link");
        fs::copy_file(SETTINGS_PATH_PROBE, dir / "bin" / "vesto");
        fs::create_symlink("bin/vesto", dir / "vesto-link");
        EXPECT_EQ(runProbe(dir, c.run, c.args), (dir / c.settings).string())
            << c.run << " " << c.args;
    }
}

TEST(MainSettings, PathIsBesideTheExecutableUnlessOverridden) {
    // The test program's own name with the ending .ini shows that the path follows the running
    // executable.
    const std::string path = settingsFilePath();
    EXPECT_NE(path.find("main_settings_test.ini"), std::string::npos) << path;
    setSettingsFilePath("/tmp/x/other.ini");
    EXPECT_EQ(settingsFilePath(), "/tmp/x/other.ini");
    setSettingsFilePath("");
}

}  // namespace
}  // namespace vesto
