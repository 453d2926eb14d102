// Every writer of the program's files (FITS, BMP, JPEG, the settings file,
// the header table) on the same four situations: the name only ever stands
// for a complete file, a write that fails keeps the old file, a flush that
// fails is reported and closes its descriptor, and a link left at a
// temporary name is never followed.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <opencv2/core.hpp>

#include "app/app_state.h"
#include "app/ini_file.h"
#include "files/fit_header_table.h"
#include "files/fits_writer.h"
#include "files/picture_export.h"
#include "tests/platform/failing_flush.h"
#include "tests/platform/folder_events.h"
#include "tests/platform/folder_files.h"

namespace vesto {
namespace {

namespace fs = std::filesystem;

struct Writer {
    const char* what;
    const char* fileName;
    // False for FITS: a file at the name is kept and the frame takes the next free name.
    bool replaces;
    // Empty when written, else why not.
    std::function<std::string(const std::string& path)> write;
};

std::string fitsFrame(const std::string& path) {
    static std::vector<std::uint8_t> frame(64 * 64 * 2, 0x5a);
    const FitsWriteResult r = WriteFitsPlain(path, 64, 64, frame.data());
    return r.written() ? "" : "not written: " + r.message;
}

std::string picture(const std::string& path, PictureFormat format) {
    const cv::Mat shown(64, 64, CV_8UC3, cv::Scalar(10, 200, 30));
    const PictureWriteResult r = writePicture(shown, path, format);
    return r.written() ? "" : "not written: " + r.message;
}

std::string settings(const std::string& path) {
    IniFile ini = IniFile::parse("[Preview]\nGain=50\nOffset=120\n");
    ini.writeInteger("Capture", "Gain", 33);
    const IniSaveResult r = ini.save(path);
    return r.written ? "" : "not written: " + r.message;
}

std::string headerTable(const std::string& path) {
    FitHeaderTable table;
    applyDefaultRows(table);
    table.at(26, 1) = "M31";
    const FitHeaderSave r = saveFitHeaderFile(path, table);
    return r.status == FitHeaderSaveStatus::Saved ? "" : "not written: " + r.message;
}

const std::vector<Writer>& writers() {
    static const std::vector<Writer> all = {
        {"FITS", "m31.fit", false, fitsFrame},
        {"BMP", "m31.BMP", true,
         [](const std::string& p) { return picture(p, PictureFormat::Bmp); }},
        {"JPEG", "m31.JPG", true,
         [](const std::string& p) { return picture(p, PictureFormat::Jpeg); }},
        {"settings", "vesto.ini", true, settings},
        {"header table", "FITHEADER.csv", true, headerTable},
    };
    return all;
}

using test::bytesOf;
using test::listing;
using test::openDescriptors;

class FileWritersTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetAppState();
        App.ModelName = "NVX42";
        root_ =
            fs::current_path() /
            ("fw_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
    }
    void TearDown() override { resetAppState(); }

    // A fresh folder for one writer, with "old" at its name when asked.
    fs::path folderFor(const Writer& w, bool withOldFile) {
        const fs::path dir = root_ / w.what;
        fs::create_directories(dir);
        if (withOldFile) std::ofstream(dir / w.fileName, std::ios::binary) << "old";
        return dir;
    }

    fs::path root_;
};

TEST_F(FileWritersTest, TheNameOnlyEverStandsForACompleteFile) {
    for (const Writer& w : writers()) {
        const fs::path dir = folderFor(w, w.replaces);
        test::FolderEvents events(dir.string());
        ASSERT_TRUE(events.watching());
        const std::string failure = w.write((dir / w.fileName).string());
        ASSERT_EQ(failure, "") << w.what;
        // No create, no write under the name: only the finished file moved there.
        EXPECT_EQ(events.of(w.fileName), std::vector<std::uint32_t>{IN_MOVED_TO}) << w.what;
        EXPECT_EQ(listing(dir), std::vector<std::string>{w.fileName}) << w.what;
        EXPECT_NE(bytesOf(dir / w.fileName), "old") << w.what;
        EXPECT_GT(fs::file_size(dir / w.fileName), 16u) << w.what;
    }
}

// The file-size limit makes writes fail the way a full disk does.
TEST_F(FileWritersTest, AWriteThatFailsKeepsTheOldFileAndLeavesNothingElse) {
    auto* const previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    for (const Writer& w : writers()) {
        const fs::path dir = folderFor(w, true);
        rlimit small = saved;
        small.rlim_cur = 16;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const std::string failure = w.write((dir / w.fileName).string());
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
        EXPECT_NE(failure.find("File too large"), std::string::npos) << w.what << ": " << failure;
        EXPECT_EQ(bytesOf(dir / w.fileName), "old") << w.what;
        EXPECT_EQ(listing(dir), std::vector<std::string>{w.fileName}) << w.what;
    }
    std::signal(SIGXFSZ, previous);
}

// Run in a child process, where every flush fails with an I/O error.
TEST_F(FileWritersTest, AFailedFlushIsReportedAndClosesTheDescriptor) {
    std::vector<fs::path> dirs;
    for (const Writer& w : writers()) dirs.push_back(folderFor(w, true));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!test::failEveryFlush()) ::_exit(255);
        int failed = 0;  // one bit per writer that did not hold
        for (std::size_t i = 0; i < writers().size(); ++i) {
            const Writer& w = writers()[i];
            const int before = openDescriptors();
            const std::string failure = w.write((dirs[i] / w.fileName).string());
            const bool held = failure.find("Input/output error") != std::string::npos &&
                              openDescriptors() == before &&
                              bytesOf(dirs[i] / w.fileName) == "old" &&
                              listing(dirs[i]) == std::vector<std::string>{w.fileName};
            if (!held) failed |= 1 << i;
        }
        ::_exit(failed);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 255) GTEST_SKIP() << "no seccomp filter here";
    for (std::size_t i = 0; i < writers().size(); ++i)
        EXPECT_EQ(WEXITSTATUS(status) & (1 << i), 0) << writers()[i].what;
}

// Older writers made "<name>.tmp<pid>" without O_EXCL: a link put there
// took the bytes wherever it pointed.
TEST_F(FileWritersTest, ALinkAtAGuessableTemporaryNameIsNotFollowed) {
    for (const Writer& w : writers()) {
        const fs::path dir = folderFor(w, false);
        std::ofstream(dir / "victim") << "precious";
        const std::string guess = std::string(w.fileName) + ".tmp" + std::to_string(::getpid());
        fs::create_symlink(dir / "victim", dir / guess);
        const std::string failure = w.write((dir / w.fileName).string());
        EXPECT_EQ(failure, "") << w.what;
        EXPECT_EQ(bytesOf(dir / "victim"), "precious") << w.what;
        EXPECT_TRUE(fs::is_symlink(dir / guess)) << w.what;
        EXPECT_EQ(listing(dir), (std::vector<std::string>{w.fileName, guess, "victim"})) << w.what;
    }
}

}  // namespace
}  // namespace vesto
