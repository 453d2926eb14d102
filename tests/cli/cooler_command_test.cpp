// vesto-cli cooler against the simulated cameras, on the virtual clock as
// every test runs (Ctrl-C on the real one): the status line, regulating
// until settled, the time-out, the one-line errors; and the sensor's
// temperature in the frames vesto-cli capture writes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_run.h"
#include "tests/files/fits_check.h"

namespace fs = std::filesystem;
using vesto::test::runCli;

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The temperature of "temperature=-9.8 target=-10.0 power=75%".
double temperatureOf(const std::string& line) {
    const std::string key = "temperature=";
    EXPECT_EQ(line.rfind(key, 0), 0u) << line;
    return std::stod(line.substr(key.size()));
}

TEST(CoolerCommand, StatusIsOneLine) {
    struct Case {
        const char* model;
        const char* line;
    };
    const Case cases[] = {
        // The HX530 module does not say its drive; the HX410 module does.
        {"NVX42PRO", "temperature=20.0 target=none power=unknown\n"},
        {"NVX34PRO", "temperature=20.0 target=none power=0%\n"},
    };
    for (const Case& c : cases) {
        const auto run = runCli("", std::string("cooler --status --model ") + c.model);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, c.line);
        EXPECT_EQ(run.err, "");
    }
}

// Auto Control to -10 from a 20-degree room: one line a second until every
// reading of a whole minute lies within half a degree.
TEST(CoolerCommand, WaitEndsOnceSettledWithinTheSimulatedSettlingTime) {
    const auto run = runCli("", "cooler --model NVX42PRO --target -10 --wait");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> shown = lines(run.out);
    ASSERT_GT(shown.size(), 60u);
    EXPECT_LE(shown.size(), 12u * 60u);
    EXPECT_EQ(shown.front(), "temperature=20.0 target=-10.0 power=50%");
    for (std::size_t i = shown.size() - 60; i < shown.size(); ++i)
        EXPECT_LE(std::fabs(temperatureOf(shown[i]) + 10.0), 0.5) << shown[i];
    // It went past the target on the way and came back.
    double coldest = 100;
    for (const std::string& line : shown) coldest = std::min(coldest, temperatureOf(line));
    EXPECT_LT(coldest, -10.5);
    EXPECT_EQ(run.err, "");
}

TEST(CoolerCommand, HX410ModuleReportsItsOwnDriveAndHasAFloor) {
    const auto run = runCli("", "cooler --model NVX34PRO --target -40 --wait --timeout 3m");
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::string> shown = lines(run.out);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.size(), 181u);  // one a second, from 0 s to the 180th
    EXPECT_NE(shown.back().find("target=-30.0 power=100%"), std::string::npos) << shown.back();
    EXPECT_NE(run.err.find("regulates to -30 C at the lowest"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("not settled within 180 s"), std::string::npos) << run.err;
}

TEST(CoolerCommand, WithoutWaitOneRegulationRunAndANote) {
    const auto run = runCli("", "cooler --model NVX42PRO --target -10");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Four ticks: the regulation ran once, 5 up from the start drive of 128.
    EXPECT_EQ(run.out, "temperature=20.0 target=-10.0 power=52%\n");
    EXPECT_NE(run.err.find("only while it runs; the drive stays at 133"), std::string::npos)
        << run.err;
}

TEST(CoolerCommand, ManualDriveAndProtection) {
    const auto run = runCli("", "cooler --model NVX42PRO --manual 250 --protect");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(" target=none power=70%\n"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("limits the drive to 180"), std::string::npos) << run.err;

    // Off and waiting: steady at the room's temperature after a minute.
    const auto off = runCli("", "cooler --model NVX42PRO --off --wait");
    ASSERT_EQ(off.exitCode, 0) << off.err;
    EXPECT_EQ(lines(off.out).back(), "temperature=20.0 target=none power=0%");
    EXPECT_LE(lines(off.out).size(), 62u);
}

TEST(CoolerCommand, MistakesEndWithOneLine) {
    struct Case {
        const char* env;
        const char* args;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {"", "cooler --target -10", 2, "--model NAME is needed"},
        {"", "cooler --model NVX99 --off", 2, "unknown model \"NVX99\""},
        {"", "cooler --model NVX42 --off", 2, "the NVX42 has no cooler this program drives"},
        {"", "cooler --model '[NVX42]' --off", 2, "the NVX42 has no cooler this program drives"},
        {"", "cooler --model nvx42 --off", 2, "unknown model \"nvx42\"; --model takes NVX31, "},
        {"", "cooler --model NVX31 --off", 2, "the NVX31 has no cooler this program drives"},
        {"", "cooler --model NVX42PRO", 2, "say what to do"},
        {"", "cooler --model NVX42PRO --off --manual 3", 2, "give one of"},
        {"", "cooler --model NVX42PRO --target 31", 2, "--target takes whole degrees"},
        {"", "cooler --model NVX42PRO --target -10.5", 2, "--target takes whole degrees"},
        {"", "cooler --model NVX42PRO --manual 256", 2, "--manual takes 0 to 255"},
        {"", "cooler --model NVX42PRO --off --timeout 5m", 2, "go with --wait"},
        {"", "cooler --model NVX42PRO --off --wait --timeout 5x", 2, "--timeout takes a time"},
        {"", "cooler --model NVX42PRO --status --wait", 2, "--status goes alone"},
        {"", "cooler --model NVX34PRO --off", 2, "regulates by itself; give it --target"},
        {"", "cooler --model NVX31PRO --manual 100", 2, "regulates by itself; give it --target"},
        {"VESTO_SIM_CAMERAS=none", "cooler --model NVX42PRO --off", 1, "is not connected"},
    };
    for (const Case& c : cases) {
        const auto run = runCli(c.env, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.args << ": " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.args;
        EXPECT_EQ(run.out, "") << c.args;
    }
}

// On a terminal the line is drawn again in place.
TEST(CoolerCommand, OnATerminalTheLineIsRedrawn) {
    const std::string out = (fs::current_path() / "cooler_tty.txt").string();
    const std::string command = "script -qec \"'" VESTO_CLI_PATH
                                "' cooler --model NVX42PRO --off --wait\" /dev/null > " +
                                out;
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string shown = vesto::test::slurp(out.c_str());
    EXPECT_NE(shown.find("\r\033[Ktemperature=20.0 target=none power=0%"), std::string::npos);
    EXPECT_EQ(shown.find("power=0%\r\n"), shown.rfind("power=0%\r\n")) << "one line ends, at last";
}

// Ctrl-C while waiting on the real clock: the exit code says so and the
// cooler keeps what it was last told.
TEST(CoolerCommand, CtrlCEndsTheWait) {
    const std::string out = (fs::current_path() / "cooler_int.txt").string();
    const std::string err = (fs::current_path() / "cooler_int_err.txt").string();
    const std::string command = "VESTO_SIM_CLOCK=real '" VESTO_CLI_PATH
                                "' cooler --model NVX42PRO --target -10 --wait >" +
                                out + " 2>" + err +
                                " & pid=$!; "
                                "for i in $(seq 300); do grep -q temperature " +
                                out + " && break; sleep 0.1; done; kill -INT $pid; wait $pid";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_NE(vesto::test::slurp(err.c_str()).find("interrupted; the cooler keeps its last drive"),
              std::string::npos);
}

// vesto-cli capture reads the sensor as each frame starts: CCD-TEMP is a
// number, there is none for a camera without a sensor, and no SET-TEMP or
// COOLPWR since the command regulates nothing.
TEST(CaptureCommand, FramesCarryTheSensorsTemperature) {
    struct Case {
        const char* model;
        bool hasTemperature;
        double temperature;
    };
    const Case cases[] = {
        {"NVX42PRO", true, 20.02},  // -185 mV, the nearest the HX530 module reads 20 degrees
        {"NVX34PRO", true, 20.0},
        {"NVX42", false, 0},
    };
    for (const Case& c : cases) {
        const std::string file = (fs::current_path() / (std::string(c.model) + ".fit")).string();
        fs::remove(file);
        const auto run = runCli(
            "", std::string("capture --model ") + c.model + " --bin 2 --exposure 100ms -o " + file);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const vesto::test::AstropyFile read = vesto::test::readWithAstropy(file);
        EXPECT_EQ(read.error, "") << c.model;
        EXPECT_TRUE(read.find("SET-TEMP").empty()) << c.model;
        EXPECT_TRUE(read.find("COOLPWR").empty()) << c.model;
        if (!c.hasTemperature) {
            EXPECT_TRUE(read.find("CCD-TEMP").empty()) << c.model;
            continue;
        }
        const vesto::test::AstropyCard card = read.only("CCD-TEMP");
        EXPECT_EQ(card.type, "float") << c.model;
        EXPECT_DOUBLE_EQ(std::stod(card.value), c.temperature) << c.model;
    }
}

}  // namespace
