/*
 * Checks how IniFile reads settings text, changes entries and puts the text back on disk. Cases in
 * memory go through parse, the read and write calls and text(); cases on disk go through load,
 * writes and save, then compare the bytes of the file. A problem met by load does not stop later
 * writes in memory, but save then refuses and repeats the reason. Tests that create files each
 * work in a folder of their own under the current directory, emptied at the start.
 */
#include "app/ini_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/platform/fifo_watchdog.h"

namespace vesto {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends and byte-order marks as they are on disk. A file that cannot be
// opened yields an empty string, not an exception.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Removes what an earlier run left and makes the folder anew. Two tests must not share a name, or
// one would wipe the other's files.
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
    // OFFSET=7 belongs to Preview, so the last read, Offset in Focus, finds no entry and gives its
    // fallback of 120.
    const IniFile ini =
        IniFile::parse("[Preview]\r\n  Gain = 33 \r\nOFFSET=7\r\n[ Focus ]\r\nGain=2\r\n");
    EXPECT_EQ(ini.readInteger("preview", "gain", 0), 33);
    EXPECT_EQ(ini.readInteger("Preview", "Offset", 0), 7);
    EXPECT_EQ(ini.readInteger("Focus", "Gain", 0), 2);
    EXPECT_EQ(ini.readInteger("Focus", "Offset", 120), 120);
}

TEST(IniFile, NonNumericValuesGiveTheFallback) {
    // The number has to fill the whole value: 12x is not cut down to 12. 99999999999 is beyond a
    // 32-bit int and gives the fallback, not a wrapped or clamped number.
    const IniFile ini = IniFile::parse(
        "[S]\nempty=\nword=abc\ntrailing=12x\nplus=+5\nneg=-4\nhuge=99999999999\nflag=1\n");
    struct Case {
        const char* key;
        int expected;
    } cases[] = {{"empty", 9}, {"word", 9}, {"trailing", 9}, {"plus", 5},
                 {"neg", -4},  {"huge", 9}, {"missing", 9}};
    // The fallback 9 equals none of the numbers in the text, so it cannot be mistaken for a value
    // that was read.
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
    // A new key goes in after the last line of its section that is not blank, so it follows "not
    // an entry" and stays ahead of the blank line before [Other].
    ini.writeInteger("Preview", "Offset", 120);
    EXPECT_EQ(
        ini.text(),
        "; written by hand\n[Phase]\n1=3\n2=1\n\n[Preview]\nGain=11\nnot an entry\nOffset=120\n"
        "\n[Other]\nX=y z\n");
}

// Encodes text with its byte-order mark first and then each unit as two bytes: G, 0x0047, becomes
// 47 00 little-endian and 00 47 big-endian. Surrogates are written without a check, which lets the
// refusal test below build a broken character.
std::string utf16(std::u16string_view text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// Small files as another program or a hand left them, loaded, given the
// entries the program writes, and saved: every line the program did not
// change comes back byte for byte where it stood.
TEST(IniFile, LinesComeBackByteForByteAfterALoadAndASave) {
    const fs::path dir = freshDir("bytes");
    // Each case gets the same two writes, Gain 11 and Offset 120 in Preview. In the first,
    // Offset=7 stands under an empty heading and is not Preview's, so a new Offset line appears
    // above that heading. In the spacing case the blanks before the value stay and those after it
    // go; a line whose value is already 11 keeps both.
    struct Case {
        const char* what;
        std::string before;
        std::string after;
        int gain;  // Preview Gain as read; -1: none
    } cases[] = {
        {"empty headings", "[Preview]\nGain=10\n[]\nOffset=7\n[ ]\nWPOS=9\n",
         "[Preview]\nGain=11\nOffset=120\n[]\nOffset=7\n[ ]\nWPOS=9\n", 10},
        {"comments, odd lines and spacing",
         "; hand written\n  odd line \t\n\n[Preview]\n  Gain =  10  \n\n\n[Other]\nX=1\n",
         "; hand written\n  odd line \t\n\n[Preview]\n  Gain =  11\nOffset=120\n\n\n[Other]\nX=1\n",
         10},
        {"a value written again unchanged", "[Preview]\n Gain = 11 \n Offset=120;x\n",
         "[Preview]\n Gain = 11 \n Offset=120\n", 11},
        {"CR LF", "[Preview]\r\nGain=10\r\n", "[Preview]\r\nGain=11\r\nOffset=120\r\n", 10},
        {"CR alone", "[Focus]\rGain=3\r[Preview]\rGain=10\r",
         "[Focus]\rGain=3\r[Preview]\rGain=11\rOffset=120\r", 10},
        {"stray CR and no last line end", "a\r\r\n[Preview]\nGain=10",
         "a\r\r\n[Preview]\nGain=11\nOffset=120\n", 10},
        {"new section after a file without a last line end", "[Other]\r\nX=1",
         "[Other]\r\nX=1\r\n\r\n[Preview]\r\nGain=11\r\nOffset=120\r\n", -1},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF[Preview]\nGain=10\n",
         "\xEF\xBB\xBF[Preview]\nGain=11\nOffset=120\n", 10},
        {"UTF-16 little-endian",
         utf16(u"; \u00e9t\u00e9 \U0001F52D\r\n[Preview]\r\nGain=10\r\n", false),
         utf16(u"; \u00e9t\u00e9 \U0001F52D\r\n[Preview]\r\nGain=11\r\nOffset=120\r\n", false), 10},
        {"UTF-16 big-endian", utf16(u"[Preview]\rGain=10\r[\u6d4b]\rA=1", true),
         utf16(u"[Preview]\rGain=11\rOffset=120\r[\u6d4b]\rA=1", true), 10},
        {"bytes that are no UTF-8", "[Other]\nX=\xFF\xFE\x80\n[Preview]\nGain=10\n",
         "[Other]\nX=\xFF\xFE\x80\n[Preview]\nGain=11\nOffset=120\n", 10},
    };
    for (const Case& c : cases) {
        const fs::path file = dir / "vesto.ini";
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before load opens it. Opening it also empties what the previous case left.
        std::ofstream(file, std::ios::binary) << c.before;
        IniFile ini = IniFile::load(file.string());
        EXPECT_EQ(ini.readProblem(), "") << c.what;
        EXPECT_EQ(ini.readInteger("Preview", "Gain", -1), c.gain) << c.what;
        ini.writeInteger("Preview", "Gain", 11);
        ini.writeInteger("Preview", "Offset", 120);
        const IniSaveResult saved = ini.save(file.string());
        ASSERT_TRUE(saved.written) << c.what << ": " << saved.message;
        EXPECT_EQ(readAll(file), c.after) << c.what;
        // Read again, the file says what was written, and a save without
        // changes leaves it as it is.
        IniFile again = IniFile::load(file.string());
        EXPECT_EQ(again.readInteger("Preview", "Gain", -1), 11) << c.what;
        EXPECT_EQ(again.readInteger("Preview", "Offset", -1), 120) << c.what;
        // The value is already 11, so the text does not change; save still reports written, which
        // stands for success and not for a difference.
        again.writeInteger("Preview", "Gain", 11);
        ASSERT_TRUE(again.save(file.string()).written) << c.what;
        EXPECT_EQ(readAll(file), c.after) << c.what;
    }
}

// Text that cannot be read as the file's own is refused with a message and
// never written over.
TEST(IniFile, TextThatCannotBeReadIsLeftAsItIs) {
    const fs::path dir = freshDir("unreadable text");
    // The bytes are held in a std::string because they contain NULs. The last case passes its
    // length of 8, as a plain literal would end at the first NUL, after the bracket.
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"odd UTF-16", utf16(u"[Preview]\r\nGain=10\r\n", false) + "x",
         "an odd byte at the end of UTF-16 text, not read"},
        {"lone surrogate", utf16(u"[Preview]\nGain=1\xD800\n", true),
         "a broken UTF-16 character, not read"},
        {"UTF-16 without its mark", std::string("[\0P\0]\0\n\0", 8),
         "NUL bytes: UTF-16 without its byte-order mark, or no text; not read"},
    };
    for (const Case& c : cases) {
        const fs::path file = dir / "vesto.ini";
        std::ofstream(file, std::ios::binary) << c.bytes;
        IniFile ini = IniFile::load(file.string());
        EXPECT_EQ(ini.readProblem(), file.string() + ": " + c.reason) << c.what;
        EXPECT_FALSE(ini.hasKey("Preview", "Gain")) << c.what;
        ini.writeInteger("Preview", "Gain", 11);
        const IniSaveResult saved = ini.save(file.string());
        EXPECT_FALSE(saved.written) << c.what;
        EXPECT_NE(saved.message.find(c.reason), std::string::npos) << saved.message;
        EXPECT_EQ(readAll(file), c.bytes) << c.what;
    }
}

// Written and read again, a file answers every entry as before, and a second
// save writes the same text as the first.
TEST(IniFile, WritingKeepsWhatEveryLineMeans) {
    // The first case has [e] twice with an empty heading between. BPS= belongs to no section, so
    // e's BPS comes from the second [e]; the line BPS== splits at its first equals sign and leaves
    // = as the value.
    struct Case {
        const char* text;
        const char* section;
        const char* key;
        const char* value;  // nullptr: no such entry
    } cases[] = {
        // Entries under an empty heading belong to no section; written
        // without it they joined the section above.
        {"[e]\n[]\nBPS=\n[e]\nBPS==\n", "e", "BPS", "="},
        {"[Preview]\nGain=1\n[]\nOffset=2\n", "Preview", "Offset", nullptr},
        // Stray carriage returns at the end of a kept line.
        {"; hand written\r\r\n[Phase]\r\n1=3\r\r\n", "Phase", "1", "3"},
        {"[A]\nnot an entry\r\r\r\nX=1\n", "A", "X", "1"},
    };
    for (const Case& c : cases) {
        const IniFile read = IniFile::parse(c.text);
        const std::string once = read.text();
        const IniFile back = IniFile::parse(once);
        EXPECT_EQ(back.text(), once) << c.text;
        // Asking both objects shows that the meaning was right before the writing and survived it.
        // The fallback - differs from each expected value, so a lost entry cannot pass.
        for (const IniFile* ini : {&read, &back}) {
            if (c.value == nullptr)
                EXPECT_FALSE(ini->hasKey(c.section, c.key)) << c.text << "\n" << once;
            else
                EXPECT_EQ(ini->readString(c.section, c.key, "-"), c.value) << c.text << "\n"
                                                                           << once;
        }
    }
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
    // The folder gone is not created here, and save must not create it either.
    const fs::path file = dir / "gone" / "vesto.ini";
    IniFile ini;
    ini.writeInteger("A", "B", 1);
    const IniSaveResult r = ini.save(file.string());
    EXPECT_FALSE(r.written);
    EXPECT_NE(r.message.find("vesto.ini"), std::string::npos);
    EXPECT_FALSE(fs::exists(file));
}

// What cannot be read gives the defaults, says why, and is never written
// over: its other sections would be lost.
TEST(IniFile, AFileThatCannotBeReadIsLeftAsItIs) {
    const fs::path dir = freshDir("unreadable");
    // Thirteen bytes before the filler and one after it put the file 14 bytes over the limit. It
    // starts with a valid entry, Phase 1, so a load that kept the part below the limit would show
    // up in the hasKey check.
    const std::string big = "[Phase]\n1=3\n;" + std::string(kMaxSettingsBytes, 'x') + "\n";
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* reason;
    } cases[] = {
        {"folder", [](const fs::path& p) { fs::create_directories(p); }, "Is a directory"},
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "a FIFO, not a regular file"},
        {"too large", [&](const fs::path& p) { std::ofstream(p) << big; },
         "larger than 1048576 bytes, not read"},
    };
    for (const Case& c : cases) {
        const fs::path file = dir / (std::string(c.what) + ".ini");
        c.make(file);
        // A save that moved a new file over this path would turn a FIFO into a regular file, which
        // the type shows. The large file would keep its type, so its content is compared after the
        // loop.
        const auto before = fs::symlink_status(file).type();
        // Opening a FIFO for reading normally blocks until a writer comes, so the watchdog has to
        // be in place before load.
        test::FifoWatchdog watchdog(file.string());
        IniFile ini = IniFile::load(file.string());
        EXPECT_FALSE(watchdog.stop()) << c.what << ": waited for a writer";
        EXPECT_EQ(ini.readProblem(), file.string() + ": " + c.reason) << c.what;
        EXPECT_FALSE(ini.hasKey("Phase", "1")) << c.what;
        ini.writeInteger("Preview", "Gain", 60);
        const IniSaveResult r = ini.save(file.string());
        EXPECT_FALSE(r.written) << c.what;
        EXPECT_NE(r.message.find(c.reason), std::string::npos) << r.message;
        EXPECT_EQ(fs::symlink_status(file).type(), before) << c.what;
    }
    EXPECT_EQ(readAll(dir / "too large.ini"), big);
}

// No permission to read: done in a child process, which drops root's rights
// (root reads anything) to an account that may write the folder but not
// read the file.
TEST(IniFile, AFileWithoutReadPermissionIsLeftAsItIs) {
    const fs::path dir = freshDir("no permission");
    // The other account must be able to write here, or save could fail because of the folder and
    // not because of the refusal.
    fs::permissions(dir, fs::perms::all);
    const fs::path file = dir / "vesto.ini";
    std::ofstream(file) << "[Phase]\n1=3\n";
    fs::permissions(file, fs::perms::none);
    // Giving up root cannot be undone, so the child does it and the test process keeps its rights.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Groups go first, then the group id, and the user id last, since without root the earlier
        // two could no longer be changed. Started without root, the child keeps its account, and
        // mode none shuts out the owner too.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(77);
        IniFile ini = IniFile::load(file.string());
        ini.writeInteger("Preview", "Gain", 60);
        // Test failures recorded in the child would not reach the parent, so both conditions go
        // into the exit code.
        const bool refused = ini.readProblem() == file.string() + ": Permission denied" &&
                             !ini.save(file.string()).written;
        ::_exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot drop root's rights here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The owner needs the read bit back before the content can be compared.
    fs::permissions(file, fs::perms::owner_read);
    EXPECT_EQ(readAll(file), "[Phase]\n1=3\n");
}

// A settings file kept elsewhere through a link stays linked.
TEST(IniFile, ALinkedFileIsSavedThroughTheLink) {
    const fs::path dir = freshDir("linked");
    fs::create_directories(dir / "dotfiles");
    std::ofstream(dir / "dotfiles" / "vesto.ini") << "[Phase]\n1=3\n";
    // The link's target is relative to the link's own folder, not to the current directory.
    fs::create_symlink("dotfiles/vesto.ini", dir / "vesto.ini");
    IniFile ini = IniFile::load((dir / "vesto.ini").string());
    EXPECT_EQ(ini.readProblem(), "");
    ini.writeInteger("Preview", "Gain", 60);
    const IniSaveResult r = ini.save((dir / "vesto.ini").string());
    ASSERT_TRUE(r.written) << r.message;
    // A save that renamed a new file onto the link would leave a regular file here and the old
    // text in dotfiles.
    EXPECT_TRUE(fs::is_symlink(dir / "vesto.ini"));
    EXPECT_EQ(readAll(dir / "dotfiles" / "vesto.ini"), "[Phase]\n1=3\n\n[Preview]\nGain=60\n");
}

// A missing file is no read problem, unlike the refused ones above: it answers like empty text and
// reports nothing.
TEST(IniFile, MissingFileLoadsEmpty) {
    const IniFile ini = IniFile::load("/nonexistent/vesto.ini");
    EXPECT_EQ(ini.text(), "");
    EXPECT_FALSE(ini.hasKey("Preview", "Gain"));
    EXPECT_EQ(ini.readProblem(), "");
}

}  // namespace
}  // namespace vesto
