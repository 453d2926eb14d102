// vesto-cli plan on the simulated cameras and the virtual clock: the example
// plan's frames under the planner's names, each a valid FITS file; a plan
// killed in the middle and resumed takes exactly the frames still missing;
// Ctrl-C ends after the frame in hand; and the refusals, each one line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_run.h"
#include "tests/files/fits_check.h"

namespace fs = std::filesystem;
using vesto::test::runCli;

namespace {

const std::string kExample = VESTO_EXAMPLES_DIR "/short-night.PLN";

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

fs::path freshFolder(const std::string& name) {
    const fs::path dir = fs::current_path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::set<std::string> filesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
    return names;
}

// The example's frames in taking order (lines of 2 s x2, 3 s x1, 1.5 s x2
// with filters 1, 2, 3), for passes passes.
std::vector<std::string> exampleNames(const fs::path& dir, const std::string& name, int passes) {
    std::vector<std::string> names;
    for (int pass = 0; pass < passes; ++pass) {
        const std::string loop = passes > 1 ? "-Loop" + std::to_string(pass) : "";
        for (const char* frame :
             {"-1-2s-0-C1", "-1-2s-1-C1", "-2-3s-0-C2", "-3-1s-0-C3", "-3-1s-1-C3"})
            names.push_back((dir / (name + frame + loop + ".fit")).string());
    }
    return names;
}

void expectValidFits(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        const vesto::test::VerifyReport report = vesto::test::runFitsverify(path);
        EXPECT_TRUE(report.ran) << path << "\n" << report.output;
        EXPECT_EQ(report.errors, 0) << path << "\n" << report.output;
    }
}

std::string planArgs(const fs::path& dir, const std::string& extra = "") {
    return "plan '" + kExample + "' --model NVX31E --folder '" + dir.string() + "' --name M31" +
           extra;
}

TEST(PlanCommand, TheExamplePlanWritesItsFramesUnderThePlannersNames) {
    const fs::path dir = freshFolder("example");
    const auto run = runCli("", planArgs(dir));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> expected = exampleNames(dir, "M31", 1);
    EXPECT_EQ(lines(run.out), expected);
    // One progress line per frame when the output is no terminal.
    EXPECT_EQ(lines(run.err),
              (std::vector<std::string>{
                  "frame 1 of 5: CAP1 1of2 Loop:1", "frame 2 of 5: CAP1 2of2 Loop:1",
                  "frame 3 of 5: CAP2 1of1 Loop:1", "frame 4 of 5: CAP3 1of2 Loop:1",
                  "frame 5 of 5: CAP3 2of2 Loop:1"}));
    std::set<std::string> names{"Script.ini"};
    for (const std::string& path : expected) names.insert(fs::path(path).filename());
    EXPECT_EQ(filesIn(dir), names);  // the journal is gone, no temporary file stays
    expectValidFits(expected);
    // The frames carry their line's binning: line 2 is 2x2, line 3 1x1.
    const vesto::test::AstropyFile binned = vesto::test::readWithAstropy(expected[2]);
    const vesto::test::AstropyFile whole = vesto::test::readWithAstropy(expected[3]);
    EXPECT_LT(binned.width, whole.width);
    EXPECT_EQ(binned.only("XBINNING").value, "2");
    EXPECT_EQ(whole.only("XBINNING").value, "1");
}

// Starts the plan with its standard output on a pipe; returns the pid.
pid_t startPlan(const std::string& args, int& outFd) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        const int err = ::open("/dev/null", O_WRONLY);
        ::dup2(err, STDERR_FILENO);
        ::close(pipeFds[0]);
        ::execl("/bin/sh", "sh", "-c", (std::string("exec '" VESTO_CLI_PATH "' ") + args).c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    outFd = pipeFds[0];
    return pid;
}

// Reads whole lines from fd until count have come (or the end).
std::vector<std::string> readLines(int fd, std::size_t count) {
    std::vector<std::string> got;
    std::string pending;
    char c;
    while (got.size() < count && ::read(fd, &c, 1) == 1) {
        if (c == '\n') {
            got.push_back(pending);
            pending.clear();
        } else {
            pending += c;
        }
    }
    return got;
}

// A killed or interrupted run's paths plus the resumed run's are the whole
// plan, each once; nothing else is left in the folder.
void expectResumedWhole(const fs::path& dir, const std::vector<std::string>& before) {
    ASSERT_TRUE(fs::exists(dir / "Script.journal"));
    const auto resumed = runCli("", planArgs(dir, " --loop 2 --resume"));
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
    std::vector<std::string> all = before;
    for (const std::string& path : lines(resumed.out)) all.push_back(path);
    const std::vector<std::string> expected = exampleNames(dir, "M31", 2);
    EXPECT_EQ(all, expected) << resumed.err;
    std::set<std::string> names{"Script.ini"};
    for (const std::string& path : expected) names.insert(fs::path(path).filename());
    EXPECT_EQ(filesIn(dir), names);
    expectValidFits(expected);
}

TEST(PlanCommand, KilledInTheMiddleAndResumedTakesExactlyTheMissingFrames) {
    // Killed at three points: after the first frame, in the middle, before the last.
    for (std::size_t killAfter : {1u, 4u, 9u}) {
        const fs::path dir = freshFolder("killed" + std::to_string(killAfter));
        int out = -1;
        const pid_t pid = startPlan(planArgs(dir, " --loop 2"), out);
        ASSERT_GT(pid, 0);
        std::vector<std::string> before = readLines(out, killAfter);
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A path the run had written but not yet printed when it was killed.
        for (const std::string& more : readLines(out, 100)) before.push_back(more);
        ::close(out);
        ASSERT_TRUE(WIFSIGNALED(status)) << killAfter;
        // What was saved stays as it is; the resumed run adds the rest.
        std::vector<std::string> savedBefore;
        for (const std::string& path : exampleNames(dir, "M31", 2))
            if (fs::exists(path)) savedBefore.push_back(path);
        ASSERT_GE(savedBefore.size(), before.size()) << killAfter;
        expectResumedWhole(dir, savedBefore);
    }
}

TEST(PlanCommand, CtrlCEndsAfterTheFrameInHandAndTheJournalStays) {
    const fs::path dir = freshFolder("interrupted");
    int out = -1;
    const pid_t pid = startPlan(planArgs(dir, " --loop 2"), out);
    ASSERT_GT(pid, 0);
    std::vector<std::string> before = readLines(out, 2);
    ::kill(pid, SIGINT);
    for (const std::string& more : readLines(out, 100)) before.push_back(more);
    ::close(out);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    // At most the frame in hand followed.
    EXPECT_LE(before.size(), 3u);
    expectResumedWhole(dir, before);
}

TEST(PlanCommand, RefusalsAreOneLineAndTakeNothing) {
    const fs::path dir = freshFolder("refusals");
    const fs::path badCell = dir / "bad.PLN";
    {
        std::string text = vesto::test::slurp(kExample.c_str());
        text.replace(text.find("cell 2 3 - 503200 3"), 19, "cell 2 3 - 503200 3s");
        std::FILE* f = std::fopen(badCell.c_str(), "w");
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    const fs::path foreign = dir / "foreign.PLN";
    {
        std::FILE* f = std::fopen(foreign.c_str(), "w");
        std::fputs("[Total]\nValue=1\n", f);
        std::fclose(f);
    }
    const fs::path elsewhere = freshFolder("refusals-other");
    struct Case {
        std::string args;
        int exit;
        std::string err;
    };
    const std::string folder = " --model NVX31E --folder '" + elsewhere.string() + "' --name M31";
    const Case cases[] = {
        {"plan '" + badCell.string() + "'" + folder, 1,
         "vesto-cli plan: Line 2, \"ExpTime(s)\": \"3s\" is not a decimal number (write it with "
         "a point, as 2.5)\n"},
        {"plan '" + foreign.string() + "'" + folder, 1,
         "vesto-cli plan: " + foreign.string() +
             ": not a planner table (it does not begin with \"VESTO planner table\")\n"},
        {planArgs(elsewhere, " --resume"), 1,
         "vesto-cli plan: no interrupted plan in " + elsewhere.string() + " to resume\n"},
        {planArgs(dir / "missing"), 1,
         "vesto-cli plan: This folder can not be writen,Please select another folder (" +
             (dir / "missing" / "M31").string() + ": No such file or directory)\n"},
        {"plan '" + kExample + "' --model NVX31E --name M31", 2,
         "vesto-cli plan: --folder DIR is needed\n"},
        {planArgs(dir, " --loop 1"), 2, "vesto-cli plan: --loop takes 2 to 50 passes\n"},
    };
    for (const Case& c : cases) {
        const auto run = runCli("", c.args);
        EXPECT_EQ(run.exitCode, c.exit) << c.args;
        EXPECT_EQ(run.err, c.err) << c.args;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_TRUE(filesIn(elsewhere).empty());
}

TEST(PlanCommand, AnInterruptedPlanIsNeitherRestartedNorResumedAsAnother) {
    const fs::path dir = freshFolder("guarded");
    int out = -1;
    const pid_t pid = startPlan(planArgs(dir, " --loop 2"), out);
    ASSERT_GT(pid, 0);
    readLines(out, 1);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(out);
    const std::set<std::string> left = filesIn(dir);
    const auto fresh = runCli("", planArgs(dir, " --loop 2"));
    EXPECT_EQ(fresh.exitCode, 1);
    EXPECT_NE(fresh.err.find("was interrupted after"), std::string::npos) << fresh.err;
    const auto other = runCli("", planArgs(dir, " --loop 3 --resume"));
    EXPECT_EQ(other.exitCode, 1);
    EXPECT_NE(other.err.find("is another one"), std::string::npos) << other.err;
    EXPECT_EQ(filesIn(dir), left);
}

}  // namespace
