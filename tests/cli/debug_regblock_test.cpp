// vesto-cli debug regblock, run as a user would.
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

CliRun regblock(const std::string& args) {
    return runCli("", "debug regblock " + args);
}

// Keeps the newline of each line it takes, so expected texts end in \n. With fewer lines than
// asked, at becomes npos and substr returns the whole text: two lines asked as four come back as
// two, and the comparison fails on the text instead of throwing.
std::string firstLines(const std::string& text, int count) {
    std::size_t at = 0;
    for (int i = 0; i < count && at != std::string::npos; ++i) {
        at = text.find('\n', at);
        if (at != std::string::npos) ++at;
    }
    return text.substr(0, at);
}

TEST(VestoCliRegblock, Nvx42CaptureWithTrim) {
    const CliRun run = regblock("--model NVX42 --mode capture --trim 10");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(firstLines(run.out, 4),
              "32 78 00 00 de 03 00 00 01 01 00 1a f7 03 00 00 00 00 00 00 00 00 00 01 "
              "00 00 00 00 00 00 1e 00 c4 09 00 00 64 00 00 00 00 00 00 00\n"
              "PatchSize=26624\n"
              "FrameWidth=3328\n"
              "FrameHeight=2030\n");
}

TEST(VestoCliRegblock, OptionsReachTheRecord) {
    // NVX45 Capture, 5 s, slowest at 1x1, clamp, fine tone 300, heating 2, dark.
    const CliRun run = regblock(
        "--model NVX45 --mode capture --exposure 5 --unit s --slowest --clamp --finetone 300 "
        "--heating 2 --dark");
    EXPECT_EQ(run.exitCode, 0);
    // Numbers stand in the record low byte first: 5 s is 88 13 00 00, or 5000, so the unit s is
    // turned into milliseconds, and fine tone 300 is 2c 01.
    EXPECT_EQ(firstLines(run.out, 2),
              "32 78 00 00 88 13 00 00 01 01 00 0e 0e 0a 00 00 00 00 00 00 00 00 00 01 "
              "02 00 00 00 01 00 1e 00 00 00 01 00 64 00 2c 01 00 02 00 00\n"
              "PatchSize=7168\n");
}

TEST(VestoCliRegblock, FocusWindowAndCodeFlag) {
    CliRun run =
        regblock("--model NVX37 --mode focus --focus-y 300 --exposure 100 --gain 1 --offset 2");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(firstLines(run.out, 4),
              "01 02 00 00 64 00 00 00 01 01 40 08 c8 00 4c 04 3c 02 00 00 00 00 00 00 "
              "01 00 00 00 00 00 19 00 00 00 00 00 64 00 00 00 00 00 00 00\n"
              "PatchSize=4096\n"
              "FrameWidth=2112\n"
              "FrameHeight=200\n");
    run = regblock("--model NVX42PRO --mode capture --code-flag 1 --bin 2");
    EXPECT_EQ(run.exitCode, 0);
    // Looks for one field only and leaves the rest of the record open. The blanks on both sides
    // keep the match on whole bytes; 1250 is 0x04e2, low byte first.
    EXPECT_NE(run.out.find(" e2 04 "), std::string::npos) << run.out;  // LeadSkip 1250
}

TEST(VestoCliRegblock, UsageErrorsExitWithTwo) {
    // Each entry has a single fault, so that fault alone must give exit code 2.
    const char* cases[] = {
        "--model NVX99 --mode capture",   // unknown model
        "--model NVX42 --mode snapshot",  // unknown mode
        "--model NVX42 --mode capture --bin 5",
        "--model NVX42 --mode capture --exposure 1e3",
        "--model NVX42 --mode capture --heating 3",
        "--model NVX42 --mode capture --unit h",
        "--model NVX42 --mode capture --gain",  // value missing
        "--mode capture",                       // model missing
        "--model NVX68 --mode preview",         // no such routine
        "--model NVX73 --mode livefocus",
    };
    for (const char* args : cases) {
        const CliRun run = regblock(args);
        EXPECT_EQ(run.exitCode, 2) << args;
        EXPECT_EQ(run.out, "") << args;
        // Has to stop the test here: for an empty text find gives npos and size() - 1 wraps round
        // to the same value, so the next check would pass.
        ASSERT_FALSE(run.err.empty()) << args;
        // The first newline is also the last character, which means exactly one complete line.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << args << ": " << run.err;
    }
}

}  // namespace
