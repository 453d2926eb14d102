// vesto-cli capture, preview and focus against the simulated cameras (on the
// virtual clock, as every test runs): frames written as FITS files, the
// progress shown, and the one-line errors that leave nothing behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "files/fits_reader.h"
#include "tests/cli/cli_run.h"

namespace fs = std::filesystem;
using vesto::test::runCli;

namespace {

class ExposureCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::current_path() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    std::string at(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

// minPeak: the brightest sample at least this far above the faintest.
void expectImage(const std::string& path, int width, int height, int minPeak = 10000) {
    const vesto::FitsReadResult read = vesto::readFitsImage(path);
    ASSERT_EQ(read.status, vesto::FitsReadStatus::Read) << path << ": " << read.message;
    EXPECT_EQ(read.image.width, width) << path;
    EXPECT_EQ(read.image.height, height) << path;
    // A star field: a dark sky with bright stars.
    const auto [lo, hi] = std::minmax_element(read.image.samples.begin(), read.image.samples.end());
    EXPECT_GT(*hi - *lo, minPeak) << path;
    const std::string verify = "fitsverify -q -e '" + path + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(verify.c_str()), 0) << "fitsverify finds errors in " << path;
}

TEST_F(ExposureCommandTest, CaptureWritesTheFrame) {
    const auto run = runCli("", "capture --model NVX42 --bin 2 --exposure 1s -o " + at("m31.fit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, at("m31.fit") + "\n");
    expectImage(at("m31.fit"), 1664, 1015);
    // Not a terminal: plain lines, no redrawn bar.
    EXPECT_NE(run.err.find("Exposuring...\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Downloading...\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("frame 1664 x 1015\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\r'), std::string::npos);
    EXPECT_FALSE(fs::exists(at("m31.fit.NVX")));
}

// The header table in the working folder is read only when it is a regular
// file of a sane size: a FIFO there neither holds the capture nor goes
// unmentioned, and the frames are written without user keywords.
TEST_F(ExposureCommandTest, AHeaderTableThatCannotBeReadIsReported) {
    // The table is read from the working folder, the one every test here shares.
    fs::remove("FITHEADER.csv");
    ASSERT_EQ(::mkfifo("FITHEADER.csv", 0600), 0);
    const auto run =
        runCli("timeout 60", "capture --model NVX42 --bin 4 --exposure 1s -o " + at("m31.fit"));
    fs::remove("FITHEADER.csv");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("vesto-cli capture: FITHEADER.csv: a FIFO, not a regular file\n"),
              std::string::npos)
        << run.err;
    expectImage(at("m31.fit"), 832, 507);
}

// A damaged header table: the rows that cannot be read whole are left out
// of the frames and named, one line each; the sound rows are written.
TEST_F(ExposureCommandTest, DamagedHeaderRowsAreSkippedAndNamed) {
    std::string table = "KeyWords,Value,DataType,Description\r\n";
    for (int row = 1; row <= 44; ++row) {
        const std::string value = row == 2    ? "Newton 200"
                                  : row == 26 ? "M31,Andromeda"
                                  : row == 9  ? "Me\xFF"
                                              : "";
        table += "K," + value + ",T,d\r\n";
    }
    fs::remove("FITHEADER.csv");
    std::ofstream("FITHEADER.csv", std::ios::binary) << table;
    const auto run = runCli("", "capture --model NVX42 --bin 4 --exposure 1s -o " + at("m31.fit"));
    fs::remove("FITHEADER.csv");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("vesto-cli capture: FITHEADER.csv: row 9 (OBSERVER) skipped, bytes "
                           "that are not UTF-8\n"
                           "vesto-cli capture: FITHEADER.csv: row 26 (OBJECT) skipped, line 27 "
                           "has more than four fields\n"),
              std::string::npos)
        << run.err;
    expectImage(at("m31.fit"), 832, 507);
    const std::string bytes = vesto::test::slurp(at("m31.fit").c_str());
    const std::string header = bytes.substr(0, bytes.find("END     "));
    EXPECT_NE(header.find("TELESCOP= 'Newton 200'"), std::string::npos);
    EXPECT_EQ(header.find("OBJECT  ="), std::string::npos);
    EXPECT_EQ(header.find("OBSERVER="), std::string::npos);
}

// On a terminal the progress is one line drawn again in place.
TEST_F(ExposureCommandTest, TerminalShowsABarRedrawnInPlace) {
    const std::string command = "script -qec \"'" VESTO_CLI_PATH
                                "' capture --model NVX42 --bin 4 --exposure 300ms\" /dev/null > " +
                                at("tty.txt");
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string shown = vesto::test::slurp(at("tty.txt").c_str());
    EXPECT_NE(shown.find("\r\033[Kexposure ["), std::string::npos) << shown;
    EXPECT_NE(shown.find("download [####################] 100%"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Exposuring...\n"), std::string::npos) << "no plain lines on a terminal";
    EXPECT_NE(shown.find("frame 832 x 507"), std::string::npos) << shown;
}

// Ctrl-C on the real clock, while the camera exposes or buffers: the camera
// is told to stop and the frame is abandoned where it is, without being read
// out; nothing is written, and the exit code says so.
TEST_F(ExposureCommandTest, CtrlCAbandonsTheFrameAndWritesNothing) {
    struct Case {
        const char* args;
        const char* stage;  // Ctrl-C once this stage has begun
    };
    const Case cases[] = {
        {"capture --model NVX42 --bin 4 --exposure 60s --count 3", "Exposuring"},
        {"capture --model NVX42 --exposure 60s", "Exposuring"},
        {"capture --model NVX45 --exposure 1ms", "Buffering"},
    };
    for (const Case& c : cases) {
        const std::string command =
            "VESTO_SIM_CLOCK=real '" VESTO_CLI_PATH "' " + std::string(c.args) + " -o " +
            at("long.fit") + " 2>" + at("err.txt") +
            " & pid=$!; "
            // However slow the start.
            "for i in $(seq 300); do grep -q " +
            c.stage + " " + at("err.txt") + " && break; sleep 0.1; done; kill -INT $pid; wait $pid";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.args;
        EXPECT_EQ(WEXITSTATUS(status), 130) << c.args;
        const std::string err = vesto::test::slurp(at("err.txt").c_str());
        EXPECT_NE(err.find(c.stage), std::string::npos) << err;
        // The routine ended where it was: no read-out, no frame.
        EXPECT_EQ(err.find("Downloading..."), std::string::npos) << err;
        EXPECT_EQ(err.find("\nframe "), std::string::npos) << err;
        EXPECT_TRUE(err.ends_with("interrupted; the frame then exposing was not written\n")) << err;
        fs::remove(at("err.txt"));
        EXPECT_TRUE(fs::is_empty(dir_)) << c.args;
    }
}

TEST_F(ExposureCommandTest, SeveralFramesAndNameClashes) {
    std::ofstream(at("m42-002.fit")) << "taken";
    const auto run = runCli(
        "", "capture --model NVX37 --bin 4 --exposure 200ms --count 3 --trim -o " + at("m42.fit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              at("m42-001.fit") + "\n" + at("m42-002-2.fit") + "\n" + at("m42-003.fit") + "\n");
    EXPECT_NE(run.err.find("Automatic Rename"), std::string::npos) << run.err;
    std::ifstream kept(at("m42-002.fit"));
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "taken");
}

TEST_F(ExposureCommandTest, PreviewAndFocusWritePlainFrames) {
    auto run = runCli("", "preview --model NVX42 --exposure 300ms -o " + at("p.fit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    expectImage(at("p.fit"), 780, 507, 500);
    run = runCli("", "focus --model NVX45 -o " + at("f.fit"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    expectImage(at("f.fit"), 3584, 200, 500);
}

TEST_F(ExposureCommandTest, WithoutAnOutputOnlyTheFrameIsReported) {
    const auto run = runCli("", "capture --model NVX66 --bin 4 --exposure 10ms");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("Buffering...\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("frame 1036 x 1032\n"), std::string::npos) << run.err;
}

TEST_F(ExposureCommandTest, ErrorsAreOneLineAndLeaveNothing) {
    struct Case {
        const char* env;
        std::string args;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {"", "capture --model NVX99 -o " + at("a.fit"), 2, "unknown model \"NVX99\""},
        {"", "capture --model NVX42 --bin 3 -o " + at("a.fit"), 2, "offers no 3x3 binning"},
        {"", "capture --model NVX42 --exposure soon -o " + at("a.fit"), 2,
         "cannot read the exposure"},
        {"", "capture --model NVX42 --exposure 4000s -o " + at("a.fit"), 2, "up to 3600"},
        {"", "preview --model NVX68 -o " + at("a.fit"), 2, "has no preview mode"},
        {"", "capture -o " + at("a.fit"), 2, "--model NAME is needed"},
        {"VESTO_SIM_CAMERAS=none", "capture --model NVX42 -o " + at("a.fit"), 1,
         "is not connected"},
        // A place the folder does not let us write: the probe finds out.
        {"", "capture --model NVX42 -o /proc/vesto-a.fit", 1,
         "vesto-cli capture: cannot write /proc/vesto-a.fit: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        const auto run = runCli(c.env, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args << "\n" << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.args << "\n" << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.args << "\n" << run.err;
        EXPECT_EQ(run.out, "") << c.args;
        EXPECT_TRUE(fs::is_empty(dir_)) << c.args;
    }
}

// An output name must name a regular file in a folder that is there; any
// other is refused before the camera is touched, so no frame is taken for
// nothing and nothing appears beside the name.
TEST_F(ExposureCommandTest, OutputNamesThatHoldNoFileAreRefused) {
    fs::create_directories(at("folder"));
    std::ofstream(at("file")) << "kept";
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
    const std::string d = dir_.string();
    struct Case {
        std::string command;
        std::string output;
        std::string says;
    };
    const Case cases[] = {
        {"capture --bin 4", "''", "-o \"\": an empty name, not a file name"},
        {"capture --bin 4", d + "/", "-o \"" + d + "/\": a folder, not a file"},
        {"capture --bin 4 --count 2", d + "/folder",
         "-o \"" + d + "/folder\": a folder, not a file"},
        {"preview", ".", "-o \".\": a folder, not a file"},
        {"capture --bin 4", "/dev/null", "-o \"/dev/null\": a device, not a regular file"},
        {"focus", d + "/fifo", "-o \"" + d + "/fifo\": a FIFO, not a regular file"},
        {"capture --bin 4", d + "/gone/a.fit",
         "-o \"" + d + "/gone/a.fit\": the folder " + d + "/gone does not exist"},
        {"capture --bin 4", d + "/file/a.fit",
         "-o \"" + d + "/file/a.fit\": " + d + "/file is not a folder"},
    };
    const char* commandName[] = {"capture", "preview", "focus"};
    for (const Case& c : cases) {
        const auto run = runCli("", c.command + " --model NVX42 --exposure 10ms -o " + c.output);
        EXPECT_EQ(run.exitCode, 2) << c.output << "\n" << run.err;
        std::string name;
        for (const char* n : commandName)
            if (c.command.starts_with(n)) name = n;
        EXPECT_EQ(run.err, "vesto-cli " + name + ": " + c.says + "\n") << c.output;
        EXPECT_EQ(run.out, "") << c.output;
    }
    // Nothing was exposed or written anywhere.
    EXPECT_FALSE(fs::exists("/dev/null-2"));
    EXPECT_FALSE(fs::exists(at("folder/-2")));
    EXPECT_TRUE(fs::is_empty(at("folder")));
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir_)) left.insert(entry.path().filename());
    EXPECT_EQ(left, (std::set<std::string>{"fifo", "file", "folder"}));
}

// focus --live: Live Focus frames, one line of figures per frame for the
// star nearest the focus centre (here a bright one of the simulated sky).
TEST_F(ExposureCommandTest, LiveFocusPrintsTheStarOfEachFrame) {
    const auto run =
        runCli("", "focus --model NVX42 --live 3 --center 650,300 --gain 40 --exposure 1s");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::istringstream lines(run.out);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        double x = 0, y = 0, fwhm = 0, hfd = 0, background = 0;
        unsigned peak = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "x=%lf y=%lf fwhm=%lf hfd=%lf peak=%u background=%lf",
                              &x, &y, &fwhm, &hfd, &peak, &background),
                  6)
            << line;
        // The same star in every frame, a few pixels wide, well above the sky
        // (the simulated seeing of a short frame can spread it to about 5 px,
        // which halves its peak).
        EXPECT_NEAR(x, 2589.5, 3) << line;
        EXPECT_NEAR(y, 133.8, 3) << line;
        EXPECT_GT(fwhm, 1.5) << line;
        EXPECT_LT(fwhm, 8) << line;
        EXPECT_GT(hfd, 1.5) << line;
        EXPECT_LT(hfd, 8) << line;
        EXPECT_GT(peak, background + 500) << line;
    }
    EXPECT_EQ(count, 3);
}

TEST_F(ExposureCommandTest, LiveFocusWrongUse) {
    struct Case {
        const char* args;
        const char* says;
    };
    const Case cases[] = {
        {"focus --model NVX73 --live 2", "the NVX73 has no Live Focus"},
        {"focus --model NVX31E --live 2", "the NVX31E has no Live Focus"},
        {"focus --model NVX42 --live 0", "--live takes the number of frames"},
        {"focus --model NVX42 --live 2 --count 3", "--live writes no files"},
        {"focus --model NVX42 --center 100", "--center takes"},
    };
    for (const Case& c : cases) {
        const auto run = runCli("", c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args << "\n" << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.args << "\n" << run.err;
        EXPECT_EQ(run.out, "") << c.args;
    }
}

}  // namespace
