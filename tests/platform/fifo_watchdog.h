#pragma once
// For tests of readers that must not wait on a FIFO: if the reader is still
// busy after the limit, the watchdog opens the FIFO's writing end until the
// reader goes on, so a reader that waits makes the test fail, not hang.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace vesto::test {

class FifoWatchdog {
public:
    explicit FifoWatchdog(std::string fifo,
                          std::chrono::milliseconds limit = std::chrono::seconds(10))
        : fifo_(std::move(fifo)), thread_([this, limit] { watch(limit); }) {}
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;
    ~FifoWatchdog() { stop(); }

    // Ends the watch; true when the reader had to be released.
    bool stop() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
        return fired_;
    }

private:
    void watch(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, limit, [this] { return done_; })) return;
        fired_ = true;
        // Each open releases a reader waiting in open(); closing gives it
        // the end of the file.
        while (!done_) {
            lock.unlock();
            const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
            lock.lock();
            wake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return done_; });
        }
    }

    std::string fifo_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    bool fired_ = false;
    std::thread thread_;
};

}  // namespace vesto::test
