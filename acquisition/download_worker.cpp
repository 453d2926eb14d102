/*
 * Runs a camera transfer on a second thread and refuses a frame that its buffer cannot hold. The
 * three mode functions differ only in the buffer and size they pass; they share one position and
 * one done flag in App, so only one download may run at a time.
 */
#include "acquisition/download_worker.h"

#include "app/app_state.h"
#include "driver/camera_driver.h"

namespace vesto {

std::string oversizeMessage(std::uint32_t total, std::size_t capacity) {
    return "Download refused: the frame of " + std::to_string(total) + " bytes does not fit the " +
           std::to_string(capacity) + "-byte buffer";
}

DownloadOutcome DownloadWorker::start(const DownloadRequest& r) {
    // Assigning to a std::thread that is still joinable would terminate the program.
    join();
    r.done->store(0, std::memory_order_relaxed);
    r.position->store(0, std::memory_order_relaxed);
    if (r.buffer == nullptr || r.total > r.capacity)
        return {DownloadStart::Refused, oversizeMessage(r.total, r.capacity)};
    // The request is copied into the thread because the caller's object may be gone by then; what
    // its pointers refer to must outlive the transfer.
    thread_ = std::thread([r] {
        readUSB2B(r.device, r.patchSize, r.total, r.buffer, r.position);
        r.done->store(1, std::memory_order_release);
    });
    return {DownloadStart::Started, ""};
}

void DownloadWorker::join() {
    if (thread_.joinable()) thread_.join();
}

namespace {

DownloadOutcome startInto(DownloadWorker& worker, std::uint8_t* buffer, std::size_t capacity) {
    return worker.start(DownloadRequest{App.DeviceName, App.PatchSize, App.DownloadTotal, buffer,
                                        capacity, &App.DownloadPosition, &App.DownloadDone});
}

}  // namespace

DownloadOutcome downloadUSB_Capture(DownloadWorker& worker) {
    return startInto(worker, CaptureBuffer, kCaptureBufferSize);
}
DownloadOutcome downloadUSB_Preview(DownloadWorker& worker) {
    return startInto(worker, PreviewBuffer, kPreviewBufferSize);
}
DownloadOutcome downloadUSB_Focus(DownloadWorker& worker) {
    return startInto(worker, FocusBuffer, kFocusBufferSize);
}

}  // namespace vesto
