// Runs the built vesto-cli as a user would and checks its output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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
    const CliRun run =
        runCli("VESTO_SIM_CAMERAS=KR770-0,NVX45L-0 env 'VESTO_SIM_CODE_KR770-0=A1,0C,0,0,0,0,0,1'",
               "scan");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "[KR5500] NVX45L-0 FW 2-2-3\n[KR770] KR770-0 FW 10-1-12\n");
}

TEST(VestoCliScan, NoCameraIsAFailureWithAMessage) {
    const CliRun run = runCli("VESTO_SIM_CAMERAS=none", "scan");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "No camera answered.\n");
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
    EXPECT_EQ(one.out.rfind("usage: vesto-cli scan\n", 0), 0u) << one.out;
}

TEST(VestoCli, WrongUsageExitsWith2) {
    struct Case {
        const char* args;
        const char* errorText;
    };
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
