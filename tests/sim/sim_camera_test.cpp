/*
 * Takes one simulated camera through exposures, downloads, cooling and logging with no clock
 * behind it: commands are handed the time in milliseconds, so a test walks a timeline as offsets
 * from kT0. The usual path sends a record, begins an exposure, then starts and finishes a
 * download, while busy(), exposing() and snapshot() are asked at chosen moments. gtest builds a
 * new fixture for each test, so counters and the event log start afresh.
 */
#include "sim/sim_camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim/thermistor.h"

namespace vesto::sim {
namespace {

constexpr std::uint64_t kT0 = 1'000'000;

// Fields not set here keep RegisterBlock's defaults. A sample takes two bytes, so line x height x
// 2 is the frame size sendRecord answers with: 100 x 10 gives 2,000.
RegisterBytes record(std::uint32_t exposureMs, std::uint16_t line, std::uint16_t height) {
    RegisterBlock r;
    r.Gain = 12;
    r.ExposureTime = exposureMs;
    r.LineSize = line;
    r.VerticalSize = height;
    return toBytes(r);
}

class SimCameraTest : public ::testing::Test {
protected:
    // With no added time an exposure ends exactly at its start plus ExposureTime; the boundary
    // checks below rely on that.
    SimCamera camera{kSimCameras[2]};  // NVX37S-0: adds no time of its own
};

TEST_F(SimCameraTest, KeepsTheRecordAndAnswersWithItsFrameSize) {
    RegisterBytes bytes = record(500, 100, 10);
    bytes[43] = 0x5A;  // every byte is kept as sent
    EXPECT_EQ(camera.sendRecord(kT0, bytes, 4096, SendKind::New), 2000u);
    const CameraSnapshot s = camera.snapshot(kT0);
    EXPECT_TRUE(s.hasRecord);
    EXPECT_EQ(s.recordBytes, bytes);
    EXPECT_EQ(s.record.ExposureTime, 500u);
    EXPECT_EQ(s.patchSize, 4096);
    EXPECT_EQ(s.lastSend, SendKind::New);
    EXPECT_EQ(s.recordsSent, 1u);
}

TEST_F(SimCameraTest, AFrameTooLargeForTheCountSaturates) {
    RegisterBlock r;
    r.LineSize = 65535;
    r.VerticalSize = 65535;
    // 65535 x 65535 x 2 is 8,589,672,450, beyond 32 bits. Wrapping would give 4,294,705,154, which
    // looks like a real size, so the count stops at the maximum.
    EXPECT_EQ(camera.sendRecord(kT0, toBytes(r), 0, SendKind::Old), 0xFFFFFFFFu);
}

TEST_F(SimCameraTest, BusyWhileExposingAndWhileTheSensorIsRead) {
    // 1000 x 100 samples: 200,000 bytes, 20 ms of sensor read-out.
    camera.sendRecord(kT0, record(5'000, 1000, 100), 0, SendKind::Old);
    EXPECT_FALSE(camera.busy(kT0));
    camera.beginExposure(kT0);
    EXPECT_TRUE(camera.exposing(kT0));
    EXPECT_TRUE(camera.exposing(kT0 + 4'999));
    EXPECT_FALSE(camera.exposing(kT0 + 5'000));
    // The exposure covers 0 to 4,999 ms and the read-out 5,000 to 5,019, so busy() outlasts
    // exposing() by 20 ms and both end times are exclusive.
    EXPECT_TRUE(camera.busy(kT0 + 5'019));
    EXPECT_FALSE(camera.busy(kT0 + 5'020));
}

TEST_F(SimCameraTest, ADownloadKeepsTheCameraBusy) {
    camera.sendRecord(kT0, record(0, 10, 10), 0, SendKind::Old);
    camera.beginExposure(kT0);
    const DownloadJob job = camera.startDownload(kT0 + 100);
    EXPECT_TRUE(camera.busy(kT0 + 100));
    camera.finishDownload(kT0 + 200, 200);
    EXPECT_FALSE(camera.busy(kT0 + 200));
    EXPECT_EQ(job.record.LineSize, 10);
    EXPECT_EQ(camera.snapshot(kT0 + 200).downloadsFinished, 1u);
}

TEST_F(SimCameraTest, ForceStopEndsTheExposureAtOnce) {
    camera.sendRecord(kT0, record(30 * 60 * 1000, 10, 10), 0, SendKind::Old);
    camera.beginExposure(kT0);
    camera.forceStop(kT0 + 2'000);
    EXPECT_FALSE(camera.exposing(kT0 + 2'000));
    EXPECT_EQ(camera.exposureEndMs(), kT0 + 2'000);
    const DownloadJob job = camera.startDownload(kT0 + 2'000);
    // The job carries the time really exposed, while its record still holds the 1,800,000 ms asked
    // for.
    EXPECT_EQ(job.exposedMs, 2'000u);
    EXPECT_EQ(job.record.ExposureTime, 30u * 60 * 1000);
    // A stop with nothing running changes nothing.
    camera.forceStop(kT0 + 3'000);
    EXPECT_EQ(camera.exposureEndMs(), kT0 + 2'000);
    EXPECT_EQ(camera.snapshot(kT0 + 3'000).forceStops, 1u);
}

TEST_F(SimCameraTest, TheFrameIsTheOneOfTheExposureEvenAfterANewRecord) {
    camera.sendRecord(kT0, record(100, 10, 10), 0, SendKind::Old);
    camera.beginExposure(kT0);
    camera.sendRecord(kT0 + 50, record(900, 20, 20), 0, SendKind::Old);
    // The job's record is the one in force when the exposure began; the later one, with lines of
    // 20, does not change a frame already under way.
    EXPECT_EQ(camera.startDownload(kT0 + 200).record.LineSize, 10);
}

TEST_F(SimCameraTest, TriggerReadsOnlyAfterAnArmedExposureEnds) {
    camera.sendRecord(kT0, record(1'000, 10, 10), 0, SendKind::Old);
    camera.beginExposure(kT0);
    EXPECT_FALSE(camera.triggered(kT0 + 2'000));  // not armed

    camera.enableTrigger(kT0 + 2'000, 1);
    camera.beginExposure(kT0 + 2'000);
    EXPECT_FALSE(camera.triggered(kT0 + 2'999));
    EXPECT_TRUE(camera.triggered(kT0 + 3'000));

    camera.enableTrigger(kT0 + 4'000, 0);
    // Arming is taken over when an exposure begins, so disarming afterwards does not undo the
    // answer for the one that ended at 3,000.
    EXPECT_TRUE(camera.triggered(kT0 + 4'000));  // that exposure was triggered
    camera.beginExposure(kT0 + 4'000);
    EXPECT_FALSE(camera.triggered(kT0 + 9'000));
    EXPECT_EQ(camera.snapshot(kT0 + 9'000).trigEnableCalls, 2u);
}

TEST_F(SimCameraTest, ShutterClosesForTheNextExposureOnly) {
    camera.sendRecord(kT0, record(10, 10, 10), 0, SendKind::Old);
    camera.shutter(kT0, 1);
    EXPECT_TRUE(camera.snapshot(kT0).shutterClosed);
    camera.beginExposure(kT0);
    EXPECT_TRUE(camera.startDownload(kT0 + 10).shutterClosed);
    camera.finishDownload(kT0 + 20, 0);
    camera.beginExposure(kT0 + 20);
    EXPECT_FALSE(camera.startDownload(kT0 + 30).shutterClosed);
    // The shutter is open again for the second exposure without a command, so the count stays at
    // one.
    EXPECT_EQ(camera.snapshot(kT0 + 30).shutterCommands, 1u);
}

TEST_F(SimCameraTest, ThermistorReadingIsMillivoltsOver1024) {
    // At ambient: 20 C.
    EXPECT_EQ(camera.thermistorRaw(kT0), std::lround(thermistorMillivolts(20.0) / 1.024));
    camera.setCoolerDrive(kT0, 255);
    const double later = camera.readCooler(kT0 + 600'000).temperature;
    EXPECT_EQ(camera.thermistorRaw(kT0 + 600'000),
              std::lround(thermistorMillivolts(later) / 1.024));
    // The checks above compare with the temperature the camera itself reports and would pass even
    // if it never cooled; this one needs a real drop after ten minutes at drive 255.
    EXPECT_LT(camera.thermistorRaw(kT0 + 600'000), camera.thermistorRaw(kT0));
}

TEST_F(SimCameraTest, EveryCommandIsLoggedWithItsTime) {
    camera.open(kT0);
    camera.sendRecord(kT0 + 1, record(7, 1, 1), 512, SendKind::Old);
    camera.beginExposure(kT0 + 2);
    camera.moveWheel(kT0 + 3, 2, false);
    camera.moveWheel(kT0 + 4, 6, true);
    camera.setCoolerDrive(kT0 + 5, 99);
    camera.setupHX410(kT0 + 6, {100, -10, 4});
    camera.regulateHX410(kT0 + 7, -12.5);
    camera.close(kT0 + 8);
    // What the value holds depends on the kind: the patch size for a sent record, the exposure
    // time for BeginVideo, the first setup field for HX410Setup. Commands after BeginVideo arrive
    // while its 7 ms exposure is still running and are logged all the same.
    const std::vector<SimEvent> expected = {
        {SimEventKind::Open, 1, kT0},
        {SimEventKind::SendRegisterOld, 512, kT0 + 1},
        {SimEventKind::BeginVideo, 7, kT0 + 2},
        {SimEventKind::ColorWheel, 2, kT0 + 3},
        {SimEventKind::ColorWheelNew, 6, kT0 + 4},
        {SimEventKind::CoolerDrive, 99, kT0 + 5},
        {SimEventKind::HX410Setup, 100, kT0 + 6},
        {SimEventKind::HX410Target, -12.5, kT0 + 7},
        {SimEventKind::Close, 0, kT0 + 8},
    };
    const std::vector<SimEvent> events = camera.events();
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, expected[i].kind) << i;
        EXPECT_EQ(events[i].value, expected[i].value) << i;
        EXPECT_EQ(events[i].atMs, expected[i].atMs) << i;
    }
}

TEST_F(SimCameraTest, TheLogKeepsTheNewestEvents) {
    for (std::size_t i = 0; i < kEventLogCapacity + 10; ++i) camera.shutter(kT0 + i, 0);
    const auto events = camera.events();
    ASSERT_EQ(events.size(), kEventLogCapacity);
    // Ten events too many push out those at kT0 to kT0 + 9; the last one sent has i =
    // kEventLogCapacity + 9.
    EXPECT_EQ(events.front().atMs, kT0 + 10);
    EXPECT_EQ(events.back().atMs, kT0 + kEventLogCapacity + 9);
}

}  // namespace
}  // namespace vesto::sim
