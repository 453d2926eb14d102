// Only regular files of a bounded size are read, and nothing that is not
// one is even opened.
#include "platform/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/platform/fifo_watchdog.h"

namespace vesto {
namespace {

namespace fs = std::filesystem;

TEST(RegularFile, WhatIsReadAndWhatIsRefused) {
    const fs::path dir = fs::current_path() / "regular";
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "small") << "twelve bytes";
    std::ofstream(dir / "empty");
    std::ofstream(dir / "big") << std::string(13, 'x');
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink("small", dir / "link");
    fs::create_symlink("fifo", dir / "link-to-fifo");
    struct Case {
        const char* name;
        FileReadStatus status;
        const char* bytes;
        const char* reason;  // the end of the message
    } cases[] = {
        {"small", FileReadStatus::Read, "twelve bytes", ""},
        {"empty", FileReadStatus::Read, "", ""},
        {"link", FileReadStatus::Read, "twelve bytes", ""},
        {"missing", FileReadStatus::Missing, "", ""},
        {"big", FileReadStatus::TooLarge, "", "larger than 12 bytes, not read"},
        {"folder", FileReadStatus::NotRegular, "", "Is a directory"},
        {"fifo", FileReadStatus::NotRegular, "", "a FIFO, not a regular file"},
        {"link-to-fifo", FileReadStatus::NotRegular, "", "a FIFO, not a regular file"},
        {"/dev/null", FileReadStatus::NotRegular, "", "a device, not a regular file"},
        {"small/below", FileReadStatus::CannotRead, "", "Not a directory"},
    };
    for (const Case& c : cases) {
        const std::string path = c.name[0] == '/' ? c.name : (dir / c.name).string();
        test::FifoWatchdog watchdog((dir / "fifo").string());
        const FileRead r = readRegularFile(path, 12);
        EXPECT_FALSE(watchdog.stop()) << c.name << " waited for a writer";
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.bytes, c.bytes) << c.name;
        if (*c.reason == '\0')
            EXPECT_EQ(r.message, "") << c.name;
        else
            EXPECT_EQ(r.message, path + ": " + c.reason) << c.name;
        // The look alone says the same, without reading.
        const FileRead look = checkRegularFile(path, 12);
        EXPECT_EQ(look.status, c.status) << c.name;
        EXPECT_EQ(look.bytes, "") << c.name;
    }
}

}  // namespace
}  // namespace vesto
