/*
 * Checks how a program finds its data from the folder it runs in. A temporary prefix with bin/ and
 * chosen data folders is built for a case, and the lookups are compared with paths below it. Two
 * further tests cover the plain path arithmetic and the folder of the running test program.
 */
#include "platform/install_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>

namespace vesto {
namespace {

namespace fs = std::filesystem;

// A prefix laid out in the test's folder: bin/ and the folders asked for.
class Prefix {
public:
    explicit Prefix(std::initializer_list<const char*> folders) : root_(fs::current_path() / "p") {
        // Clears what an interrupted earlier run may have left, since a stray folder would change
        // what the lookup finds.
        fs::remove_all(root_);
        fs::create_directories(root_ / "bin");
        for (const char* folder : folders) fs::create_directories(root_ / folder);
    }
    ~Prefix() { fs::remove_all(root_); }
    fs::path bin() const { return root_ / "bin"; }
    fs::path at(const char* folder) const { return root_ / folder; }

private:
    fs::path root_;
};

TEST(InstallLayout, DataFolderBesideTheProgramFirstThenTheInstalledOne) {
    struct Case {
        std::initializer_list<const char*> folders;
        const char* found;  // under the prefix
        bool installed;
    };
    const Case cases[] = {
        {{"bin/LUTMAP"}, "bin/LUTMAP", false},                       // a build tree
        {{"share/vesto/LUTMAP"}, "share/vesto/LUTMAP", true},        // installed
        {{"bin/LUTMAP", "share/vesto/LUTMAP"}, "bin/LUTMAP", true},  // beside wins
        {{}, "bin/LUTMAP", false},                                   // nowhere
        {{"share/vesto"}, "bin/LUTMAP", true},  // installed without palettes: named as missing
    };
    // Being installed depends on share/vesto alone, not on the palettes in it, so the last case is
    // installed although its answer is the path beside the program.
    for (const Case& c : cases) {
        // Built and removed within one pass, so no case sees another's folders.
        const Prefix prefix(c.folders);
        EXPECT_EQ(dataFolder(prefix.bin(), "LUTMAP"), prefix.at(c.found)) << c.found;
        EXPECT_EQ(runsInstalled(prefix.bin()), c.installed) << c.found;
    }
}

TEST(InstallLayout, InstalledDataFolderIsUnderTheSamePrefix) {
    EXPECT_EQ(installedDataFolder("/usr/bin"), fs::path("/usr/share/vesto"));
    EXPECT_EQ(installedDataFolder("/opt/vesto/bin"), fs::path("/opt/vesto/share/vesto"));
}

TEST(InstallLayout, ExecutableFolderIsThisTestsFolder) {
    EXPECT_TRUE(fs::exists(executableFolder() / "install_layout_test"));
}

}  // namespace
}  // namespace vesto
