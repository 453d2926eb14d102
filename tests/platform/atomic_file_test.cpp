// Files reach their names whole: the temporary file, the three rules for
// what stands at the name, links, and what a failure leaves.
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "tests/platform/failing_flush.h"
#include "tests/platform/folder_files.h"

namespace vesto {
namespace {

namespace fs = std::filesystem;

using test::bytesOf;
using test::listing;
using test::openDescriptors;

// Creates the file or cuts an existing one to nothing, then writes the bytes unchanged. The stream
// is a temporary object, so it is flushed and closed at the end of the statement and the next line
// already sees the full content. A failure to open is not reported here. The tests use it to lay
// down the files that AtomicFile must then replace, keep or leave alone.
void put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// Gives each test a folder named after the test, so tests do not see each other's files and a
// listing can be compared in full. Test names in this fixture must stay distinct for that reason.
class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            fs::current_path() /
            ("a_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an earlier run left, since nothing removes the folder after a test. A folder
        // that does not exist is no error.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    std::string at(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST_F(AtomicFileTest, ReplacesAFileWholeAndKeepsItsPermissions) {
    put(dir_ / "vesto.ini", "old");
    // Set explicitly so that the expectation does not depend on the umask under which put created
    // the file.
    fs::permissions(dir_ / "vesto.ini", fs::perms::owner_read | fs::perms::owner_write);
    const FileOutcome r = writeFileAtomically(at("vesto.ini"), "new bytes", ReplaceRule::Replace);
    ASSERT_FALSE(r.failed()) << r.message;
    EXPECT_EQ(bytesOf(dir_ / "vesto.ini"), "new bytes");
    EXPECT_EQ(fs::status(dir_ / "vesto.ini").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // An exact listing also proves that no temporary file stayed behind.
    EXPECT_EQ(listing(dir_), std::vector<std::string>{"vesto.ini"});
}

TEST_F(AtomicFileTest, KeepExistingLeavesTheFileAtTheNameAndTakesAnother) {
    put(dir_ / "m31.fit", "someone else's");
    AtomicFile file(at("m31.fit"), ReplaceRule::KeepExisting);
    ASSERT_FALSE(file.status().failed()) << file.status().message;
    file.write("frame", 5);
    // The refused commit does not use up the object: the temporary file with its five bytes
    // survives, so commitAs can deliver them under another name without a second write.
    const FileOutcome clash = file.commit();
    EXPECT_EQ(clash.error, EEXIST);
    EXPECT_FALSE(file.committed());
    EXPECT_EQ(bytesOf(dir_ / "m31.fit"), "someone else's");
    const FileOutcome other = file.commitAs(at("m31-2.fit"));
    ASSERT_FALSE(other.failed()) << other.message;
    EXPECT_EQ(bytesOf(dir_ / "m31-2.fit"), "frame");
    EXPECT_EQ(listing(dir_), (std::vector<std::string>{"m31-2.fit", "m31.fit"}));
    // Another folder would turn the rename into a copy.
    AtomicFile elsewhere(at("x.fit"), ReplaceRule::KeepExisting);
    // The error is expected even where /tmp lies on the same file system as the test folder.
    EXPECT_EQ(elsewhere.commitAs("/tmp/x.fit").error, EXDEV);
}

// What stands at the name decides what the rules do.
TEST_F(AtomicFileTest, LinksAtTheName) {
    struct Case {
        const char* what;
        ReplaceRule rule;
        const char* link;  // the link made at "settings.ini" (into sub/)
        int error;
        const char* linkedFile;  // after the write: its bytes, or nullptr when it must not exist
        bool linkStays;
    } cases[] = {
        {"plain rule replaces the link itself", ReplaceRule::Replace, "sub/real.ini", 0, "old",
         false},
        {"link target rule writes through the link", ReplaceRule::ReplaceLinkTarget, "sub/real.ini",
         0, "new", true},
        {"a chain of relative links", ReplaceRule::ReplaceLinkTarget, "sub/hop.ini", 0, "new",
         true},
        {"a link to a file still to be made", ReplaceRule::ReplaceLinkTarget, "sub/later.ini", 0,
         nullptr, true},
        {"a loop of links", ReplaceRule::ReplaceLinkTarget, "sub/loop1", ELOOP, "old", true},
    };
    for (const Case& c : cases) {
        // Each case changes the files, so the tree is built anew every time.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "sub");
        put(dir_ / "sub" / "real.ini", "old");
        // A relative link is resolved from the folder that holds it. settings.ini leads to
        // sub/hop.ini, whose text "real.ini" then means sub/real.ini; resolving it against the
        // upper folder would miss the file.
        fs::create_symlink("real.ini", dir_ / "sub" / "hop.ini");
        // A link may be made before its target exists, which is what allows the two to point at
        // each other.
        fs::create_symlink("loop2", dir_ / "sub" / "loop1");
        fs::create_symlink("loop1", dir_ / "sub" / "loop2");
        fs::create_symlink(c.link, dir_ / "settings.ini");
        const FileOutcome r = writeFileAtomically(at("settings.ini"), "new", c.rule);
        EXPECT_EQ(r.error, c.error) << c.what << ": " << r.message;
        // A non-null value is the expected content of sub/real.ini, also for the loop, which never
        // touches that file. With nullptr the link names sub/later.ini, which the write itself has
        // to create.
        if (c.linkedFile != nullptr) {
            EXPECT_EQ(bytesOf(dir_ / "sub" / "real.ini"), c.linkedFile) << c.what;
        } else {
            EXPECT_EQ(bytesOf(dir_ / "sub" / "later.ini"), "new") << c.what;
        }
        EXPECT_EQ(fs::is_symlink(dir_ / "settings.ini"), c.linkStays) << c.what;
        // Once the link has been replaced, the name holds a regular file with the new bytes, while
        // the former target keeps "old".
        if (!c.linkStays) {
            EXPECT_EQ(bytesOf(dir_ / "settings.ini"), "new") << c.what;
        }
        // Nothing but what was there and what was written.
        for (const fs::path& folder : {dir_, dir_ / "sub"})
            for (const std::string& name : listing(folder))
                EXPECT_FALSE(name.starts_with(".")) << c.what << ": " << name;
    }
}

// Older writers used "<name>.tmp<pid>", opened without O_EXCL: a link put
// there sent the bytes wherever it pointed.
TEST_F(AtomicFileTest, TemporaryNamesAreUnguessableAndNeverFollowALink) {
    put(dir_ / "victim", "precious");
    fs::create_symlink(dir_ / "victim", dir_ / ("vesto.ini.tmp" + std::to_string(::getpid())));
    AtomicFile a(at("vesto.ini"), ReplaceRule::Replace);
    // Held in an optional so that it can be destroyed at a chosen point. Both objects are open for
    // the same name at once, which forces their temporary names to differ.
    std::optional<AtomicFile> b;
    b.emplace(at("vesto.ini"), ReplaceRule::Replace);
    ASSERT_FALSE(a.status().failed());
    ASSERT_FALSE(b->status().failed());
    EXPECT_NE(a.temporaryPath(), b->temporaryPath());
    for (const AtomicFile* f : {&a, &*b}) {
        const fs::path temp = f->temporaryPath();
        // The temporary file lies beside its target, so the rename stays within one folder.
        EXPECT_EQ(temp.parent_path(), dir_);
        EXPECT_TRUE(temp.filename().string().starts_with(".vesto.ini.")) << temp;
        // symlink_status does not follow links, so a link to a regular file would fail here.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(temp)));
    }
    a.write("one", 3);
    ASSERT_FALSE(a.commit().failed());
    EXPECT_EQ(bytesOf(dir_ / "victim"), "precious");
    EXPECT_EQ(bytesOf(dir_ / "vesto.ini"), "one");
    const std::string leftover = b->temporaryPath();
    // The commit of the first object must leave the second one's temporary file alone.
    EXPECT_TRUE(fs::exists(leftover));
    b.reset();  // not committed: its temporary file goes
    EXPECT_FALSE(fs::exists(leftover));
}

TEST_F(AtomicFileTest, AFailureRemovesOnlyItsOwnTemporaryFile) {
    put(dir_ / "table.csv", "old table");
    {
        // The inner block ends the object's life before the checks, so its destructor has already
        // cleaned up.
        AtomicFile file(at("table.csv"), ReplaceRule::Replace);
        file.write("half", 4);
        // Dropped without a commit, as a writer that fails part way does.
    }
    EXPECT_EQ(bytesOf(dir_ / "table.csv"), "old table");
    EXPECT_EQ(listing(dir_), std::vector<std::string>{"table.csv"});

    const FileOutcome missing =
        writeFileAtomically(at("gone/table.csv"), "x", ReplaceRule::Replace);
    EXPECT_EQ(missing.error, ENOENT);
    // The message names the path the caller asked for and not the temporary one.
    EXPECT_EQ(missing.message, at("gone/table.csv") + ": No such file or directory");
}

// A disk that fails at the flush: the write is refused, the descriptor is
// closed, the temporary file is gone and the old file is still there.
TEST_F(AtomicFileTest, AFailedFlushClosesTheDescriptor) {
    put(dir_ / "vesto.ini", "old");
    // A seccomp filter cannot be taken off a process again, so the failing flush is confined to a
    // child; otherwise every later test would inherit it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!test::failEveryFlush()) ::_exit(77);
        // Counted after the filter is in place, so only descriptors left open by the write can
        // change the number.
        const int before = openDescriptors();
        const FileOutcome r = writeFileAtomically(at("vesto.ini"), "new", ReplaceRule::Replace);
        // A failed EXPECT in the child would not reach the parent's result, so all conditions are
        // folded into one exit code: 0 when they hold, 1 when one does not, and 77 when the filter
        // could not be set.
        const bool ok = r.error == EIO && openDescriptors() == before &&
                        bytesOf(dir_ / "vesto.ini") == "old" &&
                        listing(dir_) == std::vector<std::string>{"vesto.ini"};
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code means something only after a normal exit, so a child killed by a signal fails
    // here.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no seccomp filter here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace vesto
