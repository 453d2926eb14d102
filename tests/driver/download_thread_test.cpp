// The download as the program runs it: a worker thread blocks in readUSB2B
// while the GUI thread polls the position and the camera's status.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "driver/camera_driver.h"
#include "platform/clock.h"
#include "sim/frame_source.h"
#include "sim/simulator.h"

namespace vesto {
namespace {

constexpr const char* kDevice = "NVX42S-0";

class DownloadThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        setSystemClock(&clock_);
        sim::resetSimulator();
        sim::setConnectedCameras(kDevice);
    }
    void TearDown() override {
        sim::resetSimulator();
        setSystemClock(nullptr);
    }

    RegisterBlock send(std::uint32_t exposureMs) {
        RegisterBlock r;
        r.Gain = 30;
        r.ExposureTime = exposureMs;
        r.LineSize = 1664;
        r.VerticalSize = 300;
        r.LeadSkip = 1120;
        std::int32_t aux = 0;
        sendRegisterNOVIXAOld(kDevice, toBytes(r), kPatch, &total_, &aux);
        return r;
    }

    // Runs one download on a worker and polls like the exposure cycle;
    // returns the positions seen.
    std::vector<std::uint32_t> downloadWhilePolling(std::vector<std::uint8_t>& buffer,
                                                    bool* sawBusy) {
        buffer.assign(total_, 0);
        std::atomic<std::uint32_t> position{0};
        std::atomic<bool> done{false};
        std::thread worker([&] {
            readUSB2B(kDevice, kPatch, total_, buffer.data(), &position);
            done.store(true, std::memory_order_release);
        });
        std::vector<std::uint32_t> seen;
        while (!done.load(std::memory_order_acquire)) {
            seen.push_back(position.load(std::memory_order_acquire));
            if (getCameraStatu(kDevice) != 0) *sawBusy = true;
            pumpAndSleep(10);
        }
        worker.join();
        seen.push_back(position.load(std::memory_order_acquire));
        return seen;
    }

    static constexpr std::int32_t kPatch = 26624;
    VirtualClock clock_{1'000'000};
    std::uint32_t total_ = 0;
};

TEST_F(DownloadThreadTest, PositionRisesToTheTotalAndTheBytesAreTheSeedsPattern) {
    const RegisterBlock record = send(1'000);
    ASSERT_EQ(total_, (1664u * 300 + 1120) * 2);
    beginVideo(kDevice);

    std::vector<std::uint8_t> first;
    bool sawBusy = false;
    const auto seen = downloadWhilePolling(first, &sawBusy);
    EXPECT_TRUE(sawBusy);
    ASSERT_GE(seen.size(), 2u);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]) << i;
    EXPECT_EQ(seen.back(), total_);

    // The same bytes as the pattern for this seed and record.
    std::vector<std::uint8_t> expected(total_);
    const sim::FrameRequest request{record, sim::kSimCameras[7], sim::seed(), 1'000, 20.0, false};
    sim::testPatternFrame(request, expected.data(), expected.size());
    EXPECT_EQ(first, expected);

    // And again for a second frame of the same record.
    send(1'000);
    beginVideo(kDevice);
    std::vector<std::uint8_t> second;
    downloadWhilePolling(second, &sawBusy);
    EXPECT_EQ(second, first);
}

TEST_F(DownloadThreadTest, ForceStopFromThePollingThreadReleasesTheWaitingDownload) {
    // The longest exposure a record can hold: the waiting worker moves the
    // virtual clock too, and must not reach the end on its own first.
    send(0xFFFFFFFFu);
    beginVideo(kDevice);
    std::vector<std::uint8_t> buffer(total_);
    std::atomic<std::uint32_t> position{0};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        readUSB2B(kDevice, kPatch, total_, buffer.data(), &position);
        done.store(true, std::memory_order_release);
    });
    while (sim::snapshot(kDevice).downloadsWaiting == 0) std::this_thread::yield();
    EXPECT_EQ(position.load(), 0u);
    sendForceStop(kDevice);
    while (!done.load(std::memory_order_acquire)) pumpAndSleep(10);
    worker.join();
    EXPECT_EQ(position.load(), total_);
    const auto s = sim::snapshot(kDevice);
    EXPECT_EQ(s.forceStops, 1u);
    EXPECT_EQ(s.downloadsWaiting, 0u);
    EXPECT_EQ(s.downloadsFinished, 1u);
}

TEST_F(DownloadThreadTest, StatusAndCoolerCallsRaceFreeWithADownload) {
    send(0);
    beginVideo(kDevice);
    std::vector<std::uint8_t> buffer(total_);
    std::atomic<std::uint32_t> position{0};
    std::thread worker([&] { readUSB2B(kDevice, kPatch, total_, buffer.data(), &position); });
    for (int i = 0; i < 200; ++i) {
        getCameraStatu(kDevice);
        getHX530FromInterrupt(kDevice);
        setHX530FromInterrupt(kDevice, static_cast<std::uint8_t>(i), 255);
        setColorWheelNEW(kDevice, static_cast<std::uint8_t>(i % 7));
        sim::snapshot(kDevice);
        pumpAndSleep(1);
    }
    worker.join();
    EXPECT_EQ(position.load(), total_);
}

}  // namespace
}  // namespace vesto
