/*
 * Exercises the process-wide bench through free functions that take a device name. The environment
 * is read at the first use after resetSimulator(), not at the reset, so a test sets its variables,
 * resets and then calls. The setters change the running bench until the next reset, and the
 * fixture resets before and after a test so that one test's cameras and settings do not reach the
 * next.
 */
#include "sim/simulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/clock.h"

namespace vesto::sim {
namespace {

class SimulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        setSystemClock(&clock_);
        unsetenv("VESTO_SIM_CAMERAS");
        resetSimulator();
    }
    void TearDown() override {
        unsetenv("VESTO_SIM_CAMERAS");
        unsetenv("VESTO_SIM_CODE_NVX42S-0");
        resetSimulator();
        // clock_ is a member of the fixture, so the system clock must stop pointing at it before
        // the fixture is destroyed.
        setSystemClock(nullptr);
    }
    VirtualClock clock_{1'000'000};
};

TEST_F(SimulatorTest, EnvironmentIsReadWhenTheBenchIsFirstUsed) {
    setenv("VESTO_SIM_CAMERAS", "NVX42S-0, KR770-0", 1);
    resetSimulator();
    EXPECT_TRUE(isConnected("NVX42S-0"));
    EXPECT_TRUE(isConnected("KR770-0"));
    EXPECT_FALSE(isConnected("NVX31S-0"));
    // Later changes of the environment wait for the next reset.
    setenv("VESTO_SIM_CAMERAS", "none", 1);
    EXPECT_TRUE(isConnected("NVX42S-0"));
    resetSimulator();
    EXPECT_FALSE(isConnected("NVX42S-0"));
}

TEST_F(SimulatorTest, AMalformedCodeCostsOneWarningLine) {
    setenv("VESTO_SIM_CODE_NVX42S-0", "23,07,zz", 1);
    resetSimulator();
    // Capturing can start after the reset because the warning is written at the first use; the
    // second call finds the settings already read.
    testing::internal::CaptureStderr();
    std::uint8_t code[8] = {};
    cameraCode("NVX42S-0", code);
    cameraCode("NVX42S-0", code);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code[0], 0x23);
    EXPECT_EQ(code[1], 0x07);
    // The refused text also starts with 23,07, so only this byte shows that the default code was
    // used and not part of the text.
    EXPECT_EQ(code[7], 0x01);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("VESTO_SIM_CODE_NVX42S-0"), std::string::npos);
}

TEST_F(SimulatorTest, UnpluggingACameraForgetsItsState) {
    setConnectedCameras("NVX42S-0,NVX37S-0");
    EXPECT_EQ(open("NVX42S-0"), 1);
    EXPECT_EQ(open("NVX37S-0"), 1);
    setCoolerDrive("NVX37S-0", 200);

    const auto unknown = setConnectedCameras("NVX37S-0,NVX00-0");
    // An unknown name is handed back but does not stop the known ones from being applied.
    EXPECT_EQ(unknown, std::vector<std::string>{"NVX00-0"});
    EXPECT_FALSE(snapshot("NVX42S-0").open);
    EXPECT_FALSE(snapshot("NVX42S-0").connected);
    EXPECT_TRUE(snapshot("NVX37S-0").open);  // still plugged in: unchanged
    EXPECT_EQ(snapshot("NVX37S-0").coolerDrive, 200);

    setConnectedCameras("all");
    EXPECT_FALSE(snapshot("NVX42S-0").open);
    // Plugging the camera in again does not bring back its earlier open: the count starts at zero.
    EXPECT_EQ(snapshot("NVX42S-0").opens, 0u);
}

TEST_F(SimulatorTest, AnUnpluggedCameraNeitherAnswersNorRecords) {
    setConnectedCameras("none");
    EXPECT_EQ(open("NVX42S-0"), 0);
    EXPECT_EQ(answers("NVX42S-0"), 0);
    shutter("NVX42S-0", 1);
    EXPECT_TRUE(eventLog("NVX42S-0").empty());
    // This flag tells whether the name is in the table, plugged in or not.
    EXPECT_TRUE(snapshot("NVX42S-0").known);
    EXPECT_FALSE(snapshot("NVX99-0").known);
    EXPECT_EQ(open(nullptr), 0);
}

// The sum is cut to one byte, so exposures must stay short for the value to be recognisable.
void constantFrame(const FrameRequest& request, std::uint8_t* dst, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i)
        dst[i] = static_cast<std::uint8_t>(request.exposedMs + (request.shutterClosed ? 1 : 0));
}

TEST_F(SimulatorTest, APluggedInFrameSourceMakesTheFrames) {
    setFrameSource(&constantFrame);
    RegisterBlock r;
    r.ExposureTime = 40;
    r.LineSize = 8;
    r.VerticalSize = 2;
    const std::uint32_t total = sendRecord("NVX42S-0", toBytes(r), 0, SendKind::Old);
    ASSERT_EQ(total, 32u);
    shutter("NVX42S-0", 1);
    beginExposure("NVX42S-0");
    std::vector<std::uint8_t> buffer(total);
    std::atomic<std::uint32_t> position{0};
    download("NVX42S-0", 0, total, buffer.data(), &position);
    // 40 ms sent, 10 ms the NVX42 adds itself, and the closed shutter.
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(total, 51));

    resetSimulator();  // back to the test pattern
    sendRecord("NVX42S-0", toBytes(r), 0, SendKind::Old);
    download("NVX42S-0", 0, total, buffer.data(), &position);
    EXPECT_NE(buffer, std::vector<std::uint8_t>(total, 51));
}

TEST_F(SimulatorTest, SettingsCanBeChangedFromTests) {
    setSeed(99);
    setTransferRateMBps(5);
    setTransferRateMBps(-1);  // refused
    setCameraCode("NVX31S-0", {0x51, 2, 0, 0, 0, 0, 0, 1});
    EXPECT_EQ(seed(), 99u);
    // The refused -1 leaves the 5 set before it, not the default of 20.
    EXPECT_EQ(transferRateMBps(), 5.0);
    std::uint8_t code[8] = {};
    cameraCode("NVX31S-0", code);
    EXPECT_EQ(code[0], 0x51);
    resetSimulator();
    EXPECT_EQ(transferRateMBps(), 20.0);
}

}  // namespace
}  // namespace vesto::sim
