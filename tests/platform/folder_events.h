#pragma once
// What a folder sees happen to its entries, through inotify: tests read
// whether a file's name ever stood for a file still being written.
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vesto::test {

struct FolderEvent {
    std::uint32_t mask;  // one IN_* bit
    std::string name;
};

class FolderEvents {
public:
    static constexpr std::uint32_t kWatched =
        IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE;

    explicit FolderEvents(const std::string& folder) {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0) ::inotify_add_watch(fd_, folder.c_str(), kWatched);
    }
    FolderEvents(const FolderEvents&) = delete;
    FolderEvents& operator=(const FolderEvents&) = delete;
    ~FolderEvents() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool watching() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    // Every event so far, one entry per bit.
    std::vector<FolderEvent> take() {
        std::vector<FolderEvent> events;
        alignas(inotify_event) char buffer[16384];
        while (true) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                const std::string name = e->len > 0 ? std::string(e->name) : std::string();
                for (std::uint32_t bit = 1; bit != 0; bit <<= 1)
                    if ((e->mask & bit) != 0 && (kWatched & bit) != 0)
                        events.push_back({bit, name});
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        return events;
    }

    // The events of one name, in order.
    std::vector<std::uint32_t> of(const std::string& name) {
        std::vector<std::uint32_t> masks;
        for (const FolderEvent& e : take())
            if (e.name == name) masks.push_back(e.mask);
        return masks;
    }

private:
    int fd_ = -1;
};

}  // namespace vesto::test
