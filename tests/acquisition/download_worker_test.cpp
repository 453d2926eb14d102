/*
 * Runs the download worker against the simulated camera and checks how it hands a frame over. The
 * worker fills a buffer, moves an atomic position forward as bytes arrive and raises an atomic
 * flag once the whole frame is there. The first test opens the camera, sends a record, reads the
 * frame directly for comparison and then polls the shared state in App while the worker fills
 * CaptureBuffer. The others ask for frames larger than the buffer and expect a refusal.
 */
#include "acquisition/download_worker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/app_state.h"
#include "driver/camera_driver.h"
#include "platform/clock.h"
#include "sim/frame_source.h"
#include "sim/simulator.h"

namespace vesto {
namespace {

constexpr const char* kDevice = "NVX66-0";

// Sends a full-frame record and returns the frame's byte count.
std::uint32_t sendFullFrame(std::uint16_t lineSize, std::uint16_t lines) {
    RegisterBlock r;
    r.HBin = r.VBin = 1;
    r.LineSize = lineSize;
    r.VerticalSize = lines;
    r.Byte36 = 100;
    std::uint32_t total = 0;
    std::int32_t aux = 0;
    // The send reports the frame's size through total, which is what the later transfers have to
    // ask for: 4144 * 4128 * 2 = 34,212,864 bytes here.
    sendRegisterNOVIXANew(kDevice, toBytes(r), 7168, &total, &aux);
    return total;
}

TEST(DownloadWorker, PublishesTheFlagAfterTheWholeFrame) {
    ASSERT_EQ(openCamera(kDevice), 1);
    // A pattern that depends only on the record, so two transfers can be compared.
    sim::setFrameSource(&sim::testPatternFrame);
    const std::uint32_t total = sendFullFrame(4144, 4128);
    ASSERT_EQ(total, 4144u * 4128u * 2u);
    // What a direct transfer of the same frame gives.
    std::vector<std::uint8_t> expected(total);
    // The direct read gets a position of its own, so App.DownloadPosition is left to the worker.
    std::atomic<std::uint32_t> pos{0};
    readUSB2B(kDevice, 7168, total, expected.data(), &pos);

    // Clearing the buffer first keeps samples from an earlier transfer from passing the
    // comparison.
    std::fill_n(CaptureBuffer, total, 0);
    // downloadUSB_Capture is given nothing but the worker, so the device, patch size and byte
    // count have to be in App before the call.
    App.DeviceName = kDevice;
    App.PatchSize = 7168;
    App.DownloadTotal = total;
    DownloadWorker worker;
    const DownloadOutcome out = downloadUSB_Capture(worker);
    ASSERT_EQ(out.start, DownloadStart::Started) << out.message;
    std::uint32_t last = 0;
    // The GUI side: poll with acquire, never touch the buffer before the flag.
    while (App.DownloadDone.load(std::memory_order_acquire) == 0) {
        const std::uint32_t now = App.DownloadPosition.load(std::memory_order_acquire);
        EXPECT_GE(now, last);
        EXPECT_LE(now, total);
        last = now;
        pumpAndSleep(10);
    }
    EXPECT_EQ(App.DownloadPosition.load(), total);
    EXPECT_EQ(std::memcmp(CaptureBuffer, expected.data(), total), 0);
    // The flag may be seen before the worker has ended, so running() is checked after the join.
    worker.join();
    EXPECT_FALSE(worker.running());
    sim::resetSimulator();
}

TEST(DownloadWorker, RefusesAFrameLargerThanTheBufferAndWritesNothing) {
    std::vector<std::uint8_t> buffer(1000, 0xAB);
    // Position and flag start with stale values, so the zeros below prove that even a refused
    // start resets both. A leftover flag of 1 would look like a finished frame.
    std::atomic<std::uint32_t> position{77};
    std::atomic<std::uint8_t> done{1};
    DownloadWorker worker;
    const DownloadOutcome out =
        worker.start(DownloadRequest{kDevice, 4096, 1001, buffer.data(), 1000, &position, &done});
    EXPECT_EQ(out.start, DownloadStart::Refused);
    EXPECT_EQ(out.message,
              "Download refused: the frame of 1001 bytes does not fit the 1000-byte buffer");
    EXPECT_FALSE(worker.running());
    EXPECT_EQ(done.load(), 0);  // nothing to hand over
    EXPECT_EQ(position.load(), 0u);
    EXPECT_TRUE(
        std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 0xAB; }));
}

TEST(DownloadWorker, PreviewBufferRefusesACaptureSizedFrame) {
    App.DeviceName = kDevice;
    App.PatchSize = 7168;
    // One sample more than the preview buffer holds.
    App.DownloadTotal = static_cast<std::uint32_t>(kPreviewBufferSize) + 2;
    DownloadWorker worker;
    EXPECT_EQ(downloadUSB_Preview(worker).start, DownloadStart::Refused);
    EXPECT_EQ(downloadUSB_Focus(worker).start, DownloadStart::Refused);
}

}  // namespace
}  // namespace vesto
