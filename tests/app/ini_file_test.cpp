#include "app/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vesto {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

fs::path freshDir(const char* name) {
    fs::path d = fs::current_path() / name;
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

TEST(IniFile, WritesNamesAsGivenAndBooleansAsDigits) {
    IniFile ini;
    ini.writeInteger("Slowest Speed", "Value", 1);
    ini.writeBool("TEC Protect", "Value", false);
    ini.writeInteger("Phase", "1", -3);
    EXPECT_EQ(ini.text(), "[Slowest Speed]\nValue=1\n\n[TEC Protect]\nValue=0\n\n[Phase]\n1=-3\n");
}

TEST(IniFile, ReadsCaseInsensitivelyAndToleratesBlanksAndCrLf) {
    const IniFile ini =
        IniFile::parse("[Preview]\r\n  Gain = 33 \r\nOFFSET=7\r\n[ Focus ]\r\nGain=2\r\n");
    EXPECT_EQ(ini.readInteger("preview", "gain", 0), 33);
    EXPECT_EQ(ini.readInteger("Preview", "Offset", 0), 7);
    EXPECT_EQ(ini.readInteger("Focus", "Gain", 0), 2);
    EXPECT_EQ(ini.readInteger("Focus", "Offset", 120), 120);
}

TEST(IniFile, NonNumericValuesGiveTheFallback) {
    const IniFile ini = IniFile::parse(
        "[S]\nempty=\nword=abc\ntrailing=12x\nplus=+5\nneg=-4\nhuge=99999999999\nflag=1\n");
    struct Case {
        const char* key;
        int expected;
    } cases[] = {{"empty", 9}, {"word", 9}, {"trailing", 9}, {"plus", 5},
                 {"neg", -4},  {"huge", 9}, {"missing", 9}};
    for (const Case& c : cases) EXPECT_EQ(ini.readInteger("S", c.key, 9), c.expected) << c.key;
    EXPECT_TRUE(ini.readBool("S", "flag", false));
    EXPECT_TRUE(ini.readBool("S", "word", true));
}

TEST(IniFile, WritingOneSectionKeepsEveryOtherLine) {
    const std::string original =
        "; written by hand\n[Phase]\n1=3\n2=1\n\n[Preview]\nGain=10\nnot an entry\n\n[Other]\nX=y "
        "z\n";
    IniFile ini = IniFile::parse(original);
    ini.writeInteger("Preview", "Gain", 11);
    ini.writeInteger("Preview", "Offset", 120);
    EXPECT_EQ(
        ini.text(),
        "; written by hand\n\n[Phase]\n1=3\n2=1\n\n[Preview]\nGain=11\nnot an entry\nOffset=120\n"
        "\n[Other]\nX=y z\n");
}

TEST(IniFile, SaveReplacesTheFileAtomically) {
    const fs::path dir = freshDir("atomic");
    const fs::path file = dir / "vesto.ini";
    { std::ofstream(file) << "[Old]\nA=1\n"; }
    IniFile ini = IniFile::load(file.string());
    ini.writeInteger("New", "B", 2);
    const IniSaveResult r = ini.save(file.string());
    ASSERT_TRUE(r.written) << r.message;
    EXPECT_EQ(readAll(file), "[Old]\nA=1\n\n[New]\nB=2\n");
    // No temporary file is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++files;
    EXPECT_EQ(files, 1);
}

TEST(IniFile, AFailedSaveLeavesTheOldFileAndSaysWhy) {
    // A folder that does not exist fails for root too, unlike a read-only one.
    const fs::path dir = freshDir("failed");
    const fs::path file = dir / "gone" / "vesto.ini";
    IniFile ini;
    ini.writeInteger("A", "B", 1);
    const IniSaveResult r = ini.save(file.string());
    EXPECT_FALSE(r.written);
    EXPECT_NE(r.message.find("vesto.ini"), std::string::npos);
    EXPECT_FALSE(fs::exists(file));
}

TEST(IniFile, MissingFileLoadsEmpty) {
    const IniFile ini = IniFile::load("/nonexistent/vesto.ini");
    EXPECT_EQ(ini.text(), "");
    EXPECT_FALSE(ini.hasKey("Preview", "Gain"));
}

}  // namespace
}  // namespace vesto
