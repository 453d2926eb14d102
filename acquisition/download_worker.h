#pragma once
// The download worker: one thread that pulls a frame from the camera into a
// mode's raw buffer while the GUI thread keeps the window alive and shows
// DownloadPosition. The worker publishes DownloadDone (release) only after the
// driver's transfer has returned, so the GUI thread, reading the flag with
// acquire, sees the whole buffer. The thread is started and joined by its
// owner, never detached.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

namespace vesto {

enum class DownloadStart { Started, Refused };

struct DownloadOutcome {
    DownloadStart start = DownloadStart::Refused;
    std::string message;  // why a download was refused
};

struct DownloadRequest {
    const char* device = nullptr;
    std::int32_t patchSize = 0;
    std::uint32_t total = 0;
    std::uint8_t* buffer = nullptr;
    std::size_t capacity = 0;
    std::atomic<std::uint32_t>* position = nullptr;
    std::atomic<std::uint8_t>* done = nullptr;
};

class DownloadWorker {
public:
    DownloadWorker() = default;
    DownloadWorker(const DownloadWorker&) = delete;
    DownloadWorker& operator=(const DownloadWorker&) = delete;
    ~DownloadWorker() { join(); }

    // Clears the flag and the position and starts the transfer. A frame larger
    // than the buffer is refused before anything is written.
    DownloadOutcome start(const DownloadRequest& request);
    void join();
    bool running() const { return thread_.joinable(); }

private:
    std::thread thread_;
};

// The message shown when a frame does not fit its buffer.
std::string oversizeMessage(std::uint32_t total, std::size_t capacity);

// The three workers of the exposure cycle: each downloads App.DownloadTotal
// bytes of the current camera into its mode's buffer.
DownloadOutcome downloadUSB_Capture(DownloadWorker& worker);
DownloadOutcome downloadUSB_Preview(DownloadWorker& worker);
DownloadOutcome downloadUSB_Focus(DownloadWorker& worker);

}  // namespace vesto
