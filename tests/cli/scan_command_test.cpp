// Runs the built vesto-cli as a user would and checks its output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/model_table.h"
#include "tests/cli/cli_run.h"

namespace {

using vesto::test::CliRun;
using vesto::test::runCli;

TEST(VestoCliScan, ListsTheOneCameraPluggedIn) {
    const CliRun run = runCli("VESTO_SIM_CAMERAS=NVX42S-0", "scan");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "[NVX42] NVX42S-0 FW 2-3-7\n");
    EXPECT_EQ(run.err, "");
}

TEST(VestoCliScan, ListsInProbeOrderWithOverriddenCodes) {
    // env is needed for the second variable: a shell assignment cannot have a hyphen in its name,
    // as VESTO_SIM_CODE_KR770-0 does. Its first bytes A1 and 0C come out as FW 10-1-12, the two
    // hex digits of A1 apart and 0C whole.
    const CliRun run =
        runCli("VESTO_SIM_CAMERAS=KR770-0,NVX45L-0 env 'VESTO_SIM_CODE_KR770-0=A1,0C,0,0,0,0,0,1'",
               "scan");
    EXPECT_EQ(run.exitCode, 0);
    // KR770-0 is named first in the variable but listed last, so the order does not follow the
    // variable. The tag can differ from the device name, as [KR5500] does for NVX45L-0.
    EXPECT_EQ(run.out, "[KR5500] NVX45L-0 FW 2-2-3\n[KR770] KR770-0 FW 10-1-12\n");
}

TEST(VestoCliScan, NoCameraIsAFailureWithAMessage) {
    const CliRun run = runCli("VESTO_SIM_CAMERAS=none", "scan");
    // Exit code 1 is a run that failed, as against 2 for wrong usage in WrongUsageExitsWith2.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "No camera answered.\n");
}

// Each tag scan prints names a model that --model takes, with or without
// its brackets: the record that model's routine sends is the same as under
// the model's own name.
TEST(VestoCliScan, EveryTagItPrintsIsTakenByModel) {
    const CliRun scan = runCli("", "scan");
    ASSERT_EQ(scan.exitCode, 0) << scan.err;
    std::istringstream lines(scan.out);
    std::string tag, device, line;
    int tags = 0;
    // The two >> take the tag and the device name; getline then drops the rest of the row, so that
    // the next round starts at the next tag.
    while (lines >> tag >> device && std::getline(lines, line)) {
        ++tags;
        const vesto::ModelEntry* model = nullptr;
        for (const vesto::ModelEntry& m : vesto::kModelTable)
            if (device == m.deviceName) model = &m;
        ASSERT_NE(model, nullptr) << device;
        const std::string rest = " --mode preview --exposure 10";
        const CliRun byName =
            runCli("", "debug regblock --model " + std::string(model->modelName) + rest);
        // Quotes keep the shell from reading the brackets as a file pattern. The second form cuts
        // them off: "[NVX42]" has 7 characters, and substr(1, 5) leaves NVX42.
        for (const std::string& name : {"'" + tag + "'", tag.substr(1, tag.size() - 2)}) {
            const CliRun byTag = runCli("", "debug regblock --model " + name + rest);
            EXPECT_EQ(byTag.exitCode, byName.exitCode) << name;
            EXPECT_EQ(byTag.out, byName.out) << name;
            EXPECT_EQ(byTag.err, byName.err) << name;
        }
    }
    // The count shows that the loop went through the whole list, since a row it could not parse
    // would end it early without a failure. It has to change with the number of cameras a plain
    // scan lists.
    EXPECT_EQ(tags, 25);
}

// The names a user sees, in the Camera menu or from scan, take frames of
// their model; a name of none is answered with every name that is taken.
TEST(VestoCliScan, ModelNamesCaptionsAndTags) {
    struct Case {
        const char* model;
        int exitCode;
        const char* says;  // on stderr
    };
    // Case matters and brackets must come in pairs, so nvx45s and [KR770 are refused. The last row
    // fixes the end of the list of names, word for word.
    const Case cases[] = {
        {"NVX45", 0, "frame 880 x 643\n"},
        {"NVX45T", 0, "frame 880 x 643\n"},  // the menu as designed
        {"NVX45S", 0, "frame 880 x 643\n"},  // the menu after discovery
        {"'[NVX45S]'", 0, "frame 880 x 643\n"},
        {"KR5500", 0, "frame 896 x 644\n"},
        {"'[KR5500]'", 0, "frame 896 x 644\n"},
        {"VIS5PRO", 0, "frame 720 x 525\n"},
        {"'[VIS3PRO]'", 0, "frame 720 x 525\n"},
        {"nvx45s", 2, "unknown model \"nvx45s\"; --model takes NVX31, NVX31PRO, "},
        {"'[KR770'", 2, "unknown model \"[KR770\"; "},
        {"NVX99", 2,
         "NVX45 (also NVX45T, NVX45S), NVX45L (also KR5500), KR770, NVX53, NVX57, NVX59, NVX64, "
         "NVX66, NVX68, NVX73, NVX75, NVX78, NVX79, VIS3P (also VIS3PRO), VIS5P (also VIS5PRO), "
         "NVXW4K (also NVX-W4K), or a tag as scan prints it, such as [NVX45S]\n"},
    };
    for (const Case& c : cases) {
        const CliRun run = runCli("", std::string("preview --exposure 10ms --model ") + c.model);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.model << "\n" << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.model << "\n" << run.err;
        // The first newline must be the last character, which means exactly one line. Empty text
        // would pass, as npos equals 0 - 1, but the search above already fails on it.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.model << "\n" << run.err;
    }
}

TEST(VestoCli, HelpListsEveryCommand) {
    for (const char* args : {"--help", "help", "-h"}) {
        const CliRun run = runCli("", args);
        EXPECT_EQ(run.exitCode, 0) << args;
        EXPECT_NE(run.out.find("usage: vesto-cli <command>"), std::string::npos) << args;
        EXPECT_NE(run.out.find("\n  scan "), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("\n  help "), std::string::npos) << run.out;
    }
    const CliRun one = runCli("", "help scan");
    EXPECT_EQ(one.exitCode, 0);
    // The newline is part of the match, so another option added to scan's usage fails here.
    EXPECT_EQ(one.out.rfind("usage: vesto-cli scan [--indi HOST:PORT]\n", 0), 0u) << one.out;
}

TEST(VestoCli, WrongUsageExitsWith2) {
    struct Case {
        const char* args;
        const char* errorText;
    };
    // The rows name Case because a range-for cannot deduce a type from bare nested braces.
    for (const Case& c :
         {Case{"frobnicate", "unknown command \"frobnicate\""},
          Case{"", "usage: vesto-cli <command>"}, Case{"scan extra", "takes no arguments"},
          Case{"help nothing", "unknown command \"nothing\""}}) {
        const CliRun run = runCli("", c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args;
        EXPECT_NE(run.err.find(c.errorText), std::string::npos) << c.args << ": " << run.err;
    }
}

}  // namespace
