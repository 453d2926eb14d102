/*
 * Runs the camera driver's calls against simulated cameras on a virtual clock, so that long
 * exposures and cooling take no real time. A register record sets the exposure and the frame size,
 * beginVideo starts the exposure, the status stays nonzero until read-out is over, and readUSB2B
 * waits for the exposure before it delivers bytes. Tests look at the effect through the
 * simulator's snapshot and event log. The simulator and the system clock are shared by the whole
 * process, so each test starts from a reset and leaves one behind. Environment settings are
 * followed by another reset before they are expected to count.
 */
#include "driver/camera_driver.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/discovery_table.h"
#include "platform/clock.h"
#include "sim/simulator.h"

namespace vesto {
namespace {

constexpr const char* kNvx42 = "NVX42S-0";

// Gives each test a reset simulator with every camera plugged in. Tests that need fewer narrow the
// list themselves.
class CameraDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        setSystemClock(&clock_);
        sim::resetSimulator();
        sim::setConnectedCameras("all");
    }
    void TearDown() override {
        sim::resetSimulator();
        // The clock is a member of this fixture, so its address must not stay installed once the
        // object is gone.
        setSystemClock(nullptr);
    }
    VirtualClock clock_{1'000'000};
};

TEST_F(CameraDriverTest, OnlyPluggedInCamerasOpenAndAnswer) {
    sim::setConnectedCameras("NVX42S-0,KR770-0");
    for (const ProbeRow& row : kProbeTable) {
        const bool plugged =
            std::string(row.device) == "NVX42S-0" || std::string(row.device) == "KR770-0";
        EXPECT_EQ(checkCamera(row.device), plugged ? 1 : 0) << row.device;
        EXPECT_EQ(openCamera(row.device), plugged ? 1 : 0) << row.device;
    }
    // Names have to match whole and in case: another index or lower case is refused even while
    // NVX42S-0 is plugged in.
    for (const char* other : {"NVX00-0", "NVX42S-1", "", "nvx42s-0"}) {
        EXPECT_EQ(openCamera(other), 0) << other;
        EXPECT_EQ(checkCamera(other), 0) << other;
    }
    // Still open from the loop above; the refused opens of similar names have not disturbed it.
    EXPECT_TRUE(sim::snapshot(kNvx42).open);
    closeCamera(kNvx42);
    EXPECT_FALSE(sim::snapshot(kNvx42).open);
    EXPECT_EQ(sim::snapshot(kNvx42).closes, 1u);
}

TEST_F(CameraDriverTest, NoCameraWhenTheEnvironmentSaysNone) {
    // Set before the reset, which drops the full camera list from SetUp and lets the variable
    // decide.
    setenv("VESTO_SIM_CAMERAS", "none", 1);
    sim::resetSimulator();
    for (const ProbeRow& row : kProbeTable) EXPECT_EQ(openCamera(row.device), 0) << row.device;
    // Removed before TearDown resets the simulator, so that later tests in this process do not
    // inherit it.
    unsetenv("VESTO_SIM_CAMERAS");
}

TEST_F(CameraDriverTest, CameraCodeDefaultsAndOverride) {
    std::uint8_t code[8];
    getCameraCode(kNvx42, code);
    const std::uint8_t nvx42[8] = {0x23, 0x07, 0, 0, 0, 0, 0, 0x01};
    EXPECT_EQ(0, std::memcmp(code, nvx42, 8));
    getCameraCode("NVX31S-0", code);
    EXPECT_EQ(code[7], 0);

    // The variable's name ends in the device name, so the override is for this camera. Its fields
    // are hexadecimal: "0A" becomes the byte 10.
    setenv("VESTO_SIM_CODE_NVX42S-0", "31,0A,1,2,3,4,5,00", 1);
    sim::resetSimulator();
    getCameraCode(kNvx42, code);
    const std::uint8_t overridden[8] = {0x31, 0x0A, 1, 2, 3, 4, 5, 0};
    EXPECT_EQ(0, std::memcmp(code, overridden, 8));
    unsetenv("VESTO_SIM_CODE_NVX42S-0");

    sim::setConnectedCameras("none");
    // The filler shows that all eight bytes are written as zero for an unplugged camera, not
    // merely left alone.
    std::memset(code, 0xEE, 8);
    getCameraCode(kNvx42, code);
    EXPECT_EQ(0, std::memcmp(code, std::array<std::uint8_t, 8>{}.data(), 8));
}

// The first byte gives two numbers, its high and low four bits, and the second is printed whole in
// decimal: 0x23 and 7 make 2-3-7.
TEST_F(CameraDriverTest, FirmwareTextFromTheCameraCode) {
    struct Case {
        std::uint8_t b0, b1;
        const char* text;
    };
    for (const Case& c : {Case{0x23, 7, "2-3-7"}, Case{0, 0, "0-0-0"}, Case{0xFF, 255, "15-15-255"},
                          Case{0x10, 10, "1-0-10"}}) {
        // The trailing nines would show up in the text if any later byte were used.
        const unsigned char code[8] = {c.b0, c.b1, 9, 9, 9, 9, 9, 9};
        EXPECT_EQ(firmwareTextFromCode(code), c.text);
    }
    EXPECT_EQ(FirmwareText(kNvx42), "2-3-7");
    sim::setCameraCode(kNvx42, {0, 0, 0, 0, 0, 0, 0, 1});
    EXPECT_EQ(FirmwareText(kNvx42), "0-0-0");
}

TEST_F(CameraDriverTest, SendKeepsTheRecordAndAnswersTheFrameBytes) {
    struct Case {
        std::uint16_t line, height, lead;
        // Two bytes per sample, with the lead samples added once per frame: (6656 * 1015 + 2500) *
        // 2 = 13,516,680.
        std::uint32_t total;
    };
    const Case cases[] = {
        {6656, 1015, 2500, 13'516'680},  // NVX42 1x1
        {3328, 507, 0, 3'374'592},       // NVX42 4x4
        {3584, 2574, 0, 18'450'432},     // NVX45 1x1
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        RegisterBlock r;
        r.Gain = 20;
        r.ExposureTime = 1234;
        r.LineSize = c.line;
        r.VerticalSize = c.height;
        r.LeadSkip = c.lead;
        const RegisterBytes bytes = toBytes(r);
        // Nonzero starting values prove that the outputs are written even when the right answer is
        // 0, as for the empty record.
        std::uint32_t total = 7;
        std::int32_t aux = 7;
        sendRegisterNOVIXAOld(kNvx42, bytes, 26624, &total, &aux);
        EXPECT_EQ(total, c.total);
        EXPECT_EQ(aux, 0);
        EXPECT_EQ(sim::snapshot(kNvx42).recordBytes, bytes);
        EXPECT_EQ(sim::snapshot(kNvx42).lastSend, sim::SendKind::Old);

        total = 7;
        sendRegisterNOVIXANew(kNvx42, bytes, 7168, &total, &aux);
        EXPECT_EQ(total, c.total);
        EXPECT_EQ(sim::snapshot(kNvx42).lastSend, sim::SendKind::New);
        EXPECT_EQ(sim::snapshot(kNvx42).patchSize, 7168);
    }
}

// Sends a record but starts nothing; beginVideo must follow. The default size makes a frame of 100
// * 100 * 2 = 20,000 bytes. The answered total is dropped because callers know their sizes.
void sendExposure(std::uint32_t ms, std::uint16_t line = 100, std::uint16_t height = 100) {
    RegisterBlock r;
    r.ExposureTime = ms;
    r.LineSize = line;
    r.VerticalSize = height;
    std::uint32_t total = 0;
    std::int32_t aux = 0;
    sendRegisterNOVIXAOld(kNvx42, toBytes(r), 0, &total, &aux);
}

// The NVX42 adds 10 ms of its own to every exposure it is sent.
TEST_F(CameraDriverTest, StatusFollowsTheExposureOnTheClock) {
    sendExposure(2'000);  // 20,000 bytes: 2 ms of sensor read-out
    EXPECT_EQ(getCameraStatu(kNvx42), 0);
    beginVideo(kNvx42);
    EXPECT_NE(getCameraStatu(kNvx42), 0);
    // One millisecond short of the end, which comes at 2,000 + 10.
    clock_.advance(2'009);
    EXPECT_NE(getCameraStatu(kNvx42), 0);
    clock_.advance(1);
    EXPECT_FALSE(sim::snapshot(kNvx42).exposing);
    EXPECT_NE(getCameraStatu(kNvx42), 0);  // reading out
    // Now 2,012 ms after the start: 2,010 of exposure and 2 of read-out.
    clock_.advance(2);
    EXPECT_EQ(getCameraStatu(kNvx42), 0);
}

TEST_F(CameraDriverTest, AHalfHourExposureEndsOnTheVirtualClockAtOnce) {
    sendExposure(30 * 60 * 1000);
    beginVideo(kNvx42);
    int polls = 0;
    // The status is asked before each sleep. At 1,800,000 ms the camera is still busy for another
    // 12 ms, which costs the 1,801st step.
    while (getCameraStatu(kNvx42) != 0) {
        pumpAndSleep(1'000);
        ++polls;
    }
    EXPECT_EQ(polls, 1'801);  // 1,800,010 ms exposure + 2 ms read-out in 1 s steps
    EXPECT_EQ(sim::snapshot(kNvx42).exposuresStarted, 1u);
}

TEST_F(CameraDriverTest, ForceStopEndsTheExposureAndTheFrameStillComes) {
    sendExposure(30 * 60 * 1000, 10, 10);
    beginVideo(kNvx42);
    clock_.advance(5'000);
    sendForceStop(kNvx42);
    EXPECT_FALSE(sim::snapshot(kNvx42).exposing);
    EXPECT_EQ(sim::snapshot(kNvx42).forceStops, 1u);
    const std::uint64_t before = clock_.nowMs();
    std::vector<std::uint8_t> buffer(200);
    std::atomic<std::uint32_t> position{0};
    // The 200 bytes match the 10 x 10 record. At 20 MB/s they take 0.01 ms, which may round up to
    // the one millisecond allowed below.
    readUSB2B(kNvx42, 0, 200, buffer.data(), &position);
    EXPECT_EQ(position.load(), 200u);
    EXPECT_LE(clock_.nowMs() - before, 1u);  // no exposure left to wait for
}

TEST_F(CameraDriverTest, DownloadStartedDuringTheExposureWaitsForItsEnd) {
    sendExposure(5'000, 1000, 100);  // 200,000 bytes: 10 ms at 20 MB/s
    beginVideo(kNvx42);
    const std::uint64_t start = clock_.nowMs();
    std::vector<std::uint8_t> buffer(200'000);
    std::atomic<std::uint32_t> position{0};
    // No other thread moves the virtual clock here, so the call has to advance it itself while it
    // waits.
    readUSB2B(kNvx42, 26624, 200'000, buffer.data(), &position);
    EXPECT_EQ(clock_.nowMs() - start, 5'020u);  // 5,000 ms and the camera's own 10, then 10 ms
    EXPECT_EQ(position.load(), 200'000u);
    EXPECT_EQ(sim::snapshot(kNvx42).downloadsFinished, 1u);
}

// A megabyte is 1,000,000 bytes here, so 2,000,000 bytes at 20 MB/s take 100 ms. The patch size
// does not change the time. No exposure is started, so the elapsed time is the transfer alone.
TEST_F(CameraDriverTest, TransferRateSetsTheDownloadTime) {
    struct Case {
        double rate;
        std::uint32_t bytes;
        std::int32_t patch;
        std::uint64_t ms;
    };
    const Case cases[] = {
        {20, 2'000'000, 0, 100}, {20, 2'000'000, 26624, 100}, {40, 2'000'000, 4096, 50},
        {1, 1'500, 0, 2},  // part of a millisecond rounds up
        {20, 0, 0, 0},
    };
    for (const Case& c : cases) {
        sim::setTransferRateMBps(c.rate);
        std::vector<std::uint8_t> buffer(c.bytes);
        std::atomic<std::uint32_t> position{0};
        const std::uint64_t start = clock_.nowMs();
        readUSB2B(kNvx42, c.patch, c.bytes, buffer.data(), &position);
        EXPECT_EQ(clock_.nowMs() - start, c.ms) << c.rate << " " << c.bytes;
        EXPECT_EQ(position.load(), c.bytes);
    }
}

TEST_F(CameraDriverTest, RateFromTheEnvironment) {
    setenv("VESTO_SIM_RATE_MBPS", "10", 1);
    // The reset makes the rate from the environment take effect: 1,000,000 bytes at 10 MB/s take
    // 100 ms.
    sim::resetSimulator();
    std::vector<std::uint8_t> buffer(1'000'000);
    std::atomic<std::uint32_t> position{0};
    const std::uint64_t start = clock_.nowMs();
    readUSB2B(kNvx42, 0, 1'000'000, buffer.data(), &position);
    EXPECT_EQ(clock_.nowMs() - start, 100u);
    unsetenv("VESTO_SIM_RATE_MBPS");
}

TEST_F(CameraDriverTest, AnUnpluggedCameraDeliversNothing) {
    sim::setConnectedCameras("none");
    std::vector<std::uint8_t> buffer(100, 0xEE);
    // A stale position must be set back to 0, while the buffer keeps its filler.
    std::atomic<std::uint32_t> position{55};
    readUSB2B(kNvx42, 0, 100, buffer.data(), &position);
    EXPECT_EQ(position.load(), 0u);
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(100, 0xEE));
}

TEST_F(CameraDriverTest, TriggerShutterAndWheelAreRecorded) {
    setTrigEnable_INT(kNvx42, 1);
    Shutter(kNvx42, 1);
    setColorWheel(kNvx42, 2);
    // Separates the two wheel commands in time, so that the log's time stamps can be compared.
    clock_.advance(1'000);
    setColorWheelNEW(kNvx42, 2);
    const auto s = sim::snapshot(kNvx42);
    EXPECT_TRUE(s.triggerEnabled);
    EXPECT_EQ(s.trigEnableCalls, 1u);
    EXPECT_TRUE(s.shutterClosed);
    EXPECT_EQ(s.shutterCommands, 1u);
    EXPECT_EQ(s.wheelCommands, 2u);
    EXPECT_EQ(s.wheelTarget, 2);
    const auto log = sim::eventLog(kNvx42);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].kind, sim::SimEventKind::TrigEnable);
    EXPECT_EQ(log[1].kind, sim::SimEventKind::Shutter);
    EXPECT_EQ(log[2].kind, sim::SimEventKind::ColorWheel);
    EXPECT_EQ(log[3].kind, sim::SimEventKind::ColorWheelNew);
    EXPECT_EQ(log[3].atMs, log[2].atMs + 1'000);
}

TEST_F(CameraDriverTest, TriggerStatusAfterAnArmedExposure) {
    sendExposure(1'000);
    beginVideo(kNvx42);
    clock_.advance(2'000);
    // The first exposure is long over, but the trigger was not armed for it, so the status stays
    // 0.
    EXPECT_EQ(getTrigStatu(kNvx42), 0);
    setTrigEnable_INT(kNvx42, 1);
    beginVideo(kNvx42);
    EXPECT_EQ(getTrigStatu(kNvx42), 0);
    clock_.advance(1'009);
    EXPECT_EQ(getTrigStatu(kNvx42), 0);  // the camera's own 10 ms are still running
    // The trigger status turns at 1,010 ms, when the exposure ends, without waiting for the 2 ms
    // of read-out.
    clock_.advance(1);
    EXPECT_NE(getTrigStatu(kNvx42), 0);
}

TEST_F(CameraDriverTest, TheWheelTurnsForAFewSeconds) {
    setColorWheelNEW(kNvx42, 3);  // three slots
    EXPECT_TRUE(sim::wheelMoving(kNvx42));
    clock_.advance(1'000);
    // The same target is sent again while the wheel is turning. It must still come to rest on slot
    // 3 between 4,000 and 4,500 ms after the first command.
    setColorWheelNEW(kNvx42, 3);
    clock_.advance(3'000);
    EXPECT_TRUE(sim::wheelMoving(kNvx42));
    clock_.advance(500);
    EXPECT_FALSE(sim::wheelMoving(kNvx42));
    EXPECT_DOUBLE_EQ(sim::snapshot(kNvx42).wheelPosition, 3.0);
}

TEST_F(CameraDriverTest, ThermistorCurveAndItsInverse) {
    double previous = -1e9;
    // Counting in whole tenths from -50.0 to 50.0 degrees keeps rounding errors from adding up.
    // The voltage must rise at every step, or the inverse would have two answers.
    for (int i = -500; i <= 500; ++i) {
        const double degrees = i / 10.0;
        const double mv = DegreeTomV(degrees);
        EXPECT_GT(mv, previous);
        EXPECT_NEAR(mVToDegree(mv), degrees, 1e-9);
        previous = mv;
    }
}

// The raw reading counts steps of 1.024 mV, so it is scaled back to millivolts before the curve is
// inverted.
double readHX530() {
    return mVToDegree(getHX530FromInterrupt(kNvx42) * 1.024);
}

TEST_F(CameraDriverTest, HX530DriveCoolsTowardsItsEquilibriumAndBack) {
    EXPECT_NEAR(readHX530(), 20.0, 0.05);
    setHX530FromInterrupt(kNvx42, 255, 255);
    clock_.advance(60'000);
    // One time constant: 63 % of the 40 degree drop (the raw reading is
    // whole steps of 1.024 mV, a few hundredths of a degree).
    EXPECT_NEAR(readHX530(), 20.0 - 40.0 * (1 - std::exp(-1.0)), 0.05);
    // Eleven time constants in all, which leaves less than a thousandth of a degree of the 40
    // degree drop.
    clock_.advance(600'000);
    EXPECT_NEAR(readHX530(), -20.0, 0.05);

    // The equilibrium falls in proportion to the drive: 128 of 255 gives 20 - 20.08, just below
    // zero.
    setHX530FromInterrupt(kNvx42, 128, 255);
    clock_.advance(600'000);
    EXPECT_NEAR(readHX530(), 20.0 - 40.0 * 128 / 255, 0.05);

    setHX530FromInterrupt(kNvx42, 0, 255);
    clock_.advance(600'000);
    EXPECT_NEAR(readHX530(), 20.0, 0.05);
}

TEST_F(CameraDriverTest, RawReadingRoundsMillivoltsOver1024) {
    setHX530FromInterrupt(kNvx42, 200, 255);
    // Stops partway down the cooling curve, at about 3.4 degrees. The clock then stands still, so
    // the snapshot and the reading describe the same temperature.
    clock_.advance(45'000);
    const double exact = DegreeTomV(sim::snapshot(kNvx42).ccdTemperature) / 1.024;
    EXPECT_EQ(getHX530FromInterrupt(kNvx42), std::lround(exact));
}

TEST_F(CameraDriverTest, HX410RegulationConverges) {
    const char* device = "NVX34P-0";
    setHX410(device, 100, -10, 4);
    EXPECT_EQ(sim::snapshot(device).hx410Setup.second, -10);
    double temperature = 0;
    std::uint8_t drive = 0;
    // Regulation aims at the target given in this call, not at the -10 from the setup. With 35
    // degrees to go it starts at full drive, and no time has passed for the CCD to cool.
    TempControl_HX410(device, -15.0, &temperature, &drive);
    EXPECT_NEAR(temperature, 20.0, 1e-9);
    EXPECT_EQ(drive, 255);
    // The program's control tick comes every 2 s.
    for (int tick = 0; tick < 600; ++tick) {
        clock_.advance(2'000);
        TempControl_HX410(device, -15.0, &temperature, &drive);
    }
    getHX410_CurrentTemp_Interrupt(device, &temperature, &drive);
    // One drive step is worth 40 / 255, about 0.157 degrees, so the tolerance is about one step.
    // Holding 35 degrees below 20 needs a drive near 223.
    EXPECT_NEAR(temperature, -15.0, 0.16);
    EXPECT_NEAR(drive, 35.0 * 255 / 40, 1.0);

    // Manual drive from the other module takes over.
    setHX530FromInterrupt(device, 0, 255);
    clock_.advance(1'200'000);
    getHX410_CurrentTemp_Interrupt(device, &temperature, &drive);
    EXPECT_NEAR(temperature, 20.0, 0.01);
    EXPECT_EQ(drive, 0);
}

// A broken sensor reads what it reads on both modules' paths; the CCD itself
// keeps following the cooler.
TEST_F(CameraDriverTest, AFaultySensorReadsItsOwnFigure) {
    const char* hx410 = "NVX34P-0";
    sim::setSensorFault(kNvx42, 55.0);
    sim::setSensorFault(hx410, -73.5);
    // The false figure passes through the same curve and rounding as a true temperature.
    EXPECT_EQ(getHX530FromInterrupt(kNvx42), std::lround(DegreeTomV(55.0) / 1.024));
    double temperature = 0;
    // Starts at 1 so that the 0 expected below must have been written.
    std::uint8_t drive = 1;
    getHX410_CurrentTemp_Interrupt(hx410, &temperature, &drive);
    EXPECT_EQ(temperature, -73.5);
    EXPECT_EQ(drive, 0);
    EXPECT_EQ(sim::snapshot(kNvx42).ccdTemperature, 20.0);
    EXPECT_EQ(sim::snapshot(kNvx42).sensorFault, 55.0);

    sim::setSensorFault(kNvx42, std::nullopt);
    EXPECT_NEAR(readHX530(), 20.0, 0.05);
}

TEST_F(CameraDriverTest, NullOutputsAreTolerated) {
    // Checked at the end: this output must be set to 0 although the total beside it is null.
    std::int32_t aux = 1;
    sendRegisterNOVIXAOld(kNvx42, RegisterBytes{}, 0, nullptr, &aux);
    sendRegisterNOVIXANew(kNvx42, RegisterBytes{}, 0, nullptr, nullptr);
    getCameraCode(kNvx42, nullptr);
    TempControl_HX410(kNvx42, -10, nullptr, nullptr);
    getHX410_CurrentTemp_Interrupt(kNvx42, nullptr, nullptr);
    // The null buffer goes with a count of 0; this does not cover a null buffer for a real frame.
    readUSB2B(kNvx42, 0, 0, nullptr, nullptr);
    EXPECT_EQ(aux, 0);
}

}  // namespace
}  // namespace vesto
