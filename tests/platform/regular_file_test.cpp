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

// Gives the reader a limit of 12 bytes and names of different kinds. A missing file has its own
// status and an empty message, so a caller can tell it from one that is there but refused.
TEST(RegularFile, WhatIsReadAndWhatIsRefused) {
    const fs::path dir = fs::current_path() / "regular";
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    // Exactly 12 bytes, the limit itself, which is still read; big below has 13 and is refused.
    std::ofstream(dir / "small") << "twelve bytes";
    std::ofstream(dir / "empty");
    std::ofstream(dir / "big") << std::string(13, 'x');
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // A relative target is resolved from the link's own folder, so both links point at entries of
    // dir.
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
        // A name starting with a slash, here /dev/null, is used as it stands; the others are
        // placed in the test's folder.
        const std::string path = c.name[0] == '/' ? c.name : (dir / c.name).string();
        // Started before the read, so that a reader stuck on opening the FIFO is let go after the
        // watchdog's limit and the case fails instead of hanging.
        test::FifoWatchdog watchdog((dir / "fifo").string());
        const FileRead r = readRegularFile(path, 12);
        EXPECT_FALSE(watchdog.stop()) << c.name << " waited for a writer";
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.bytes, c.bytes) << c.name;
        // Where a reason is given the whole message is compared, with the path in front exactly as
        // it was passed in.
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

// An output name must name a regular file in a folder that is there.
TEST(RegularFile, OutputNames) {
    // Kept apart from the other test's folder, so the two can't disturb each other's files.
    const fs::path dir = fs::current_path() / "output-names";
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "taken.fit") << "kept";
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", dir / "null-link");
    fs::create_symlink("taken.fit", dir / "file-link");
    // The expected messages contain full paths, so the folder is needed as text.
    const std::string d = dir.string();
    struct Case {
        std::string name;
        std::string problem;
    } cases[] = {
        {d + "/new.fit", ""},
        {d + "/taken.fit", ""},  // taken names are renamed by the writer, not refused
        {d + "/file-link", ""},
        {"relative.fit", ""},  // in the working folder
        {"", "an empty name, not a file name"},
        {d + "/folder", "a folder, not a file"},
        {d + "/folder/", "a folder, not a file"},
        {d + "/not-yet/", "a folder, not a file"},
        {".", "a folder, not a file"},
        {"/", "a folder, not a file"},
        {"/dev/null", "a device, not a regular file"},
        {d + "/null-link", "a device, not a regular file"},
        {d + "/fifo", "a FIFO, not a regular file"},
        {d + "/gone/a.fit", "the folder " + d + "/gone does not exist"},
        {d + "/taken.fit/a.fit", d + "/taken.fit is not a folder"},
        {d + "/gone/deeper/a.fit", "the folder " + d + "/gone/deeper does not exist"},
    };
    // A trailing slash marks a folder even when nothing of that name exists, as with not-yet/.
    // Links are judged by what they lead to: file-link passes and null-link is refused as a
    // device. For gone/deeper/a.fit the message names the direct parent, not the first missing
    // level.
    for (const Case& c : cases) EXPECT_EQ(outputNameProblem(c.name), c.problem) << c.name;
    // Judging a name must not create the file.
    EXPECT_FALSE(fs::exists(dir / "new.fit"));
}

}  // namespace
}  // namespace vesto
