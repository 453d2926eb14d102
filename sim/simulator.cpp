/*
 * Keeps one process-wide bench of simulated cameras and answers the driver's operations from it. A
 * call locks the bench, turns the device name into a plugged camera and passes the work to that
 * SimCamera with the current clock time. The long path is download: it locks to start the job,
 * unlocks while the frame is made and paced out, and locks again to report the end. Settings load
 * on first need and a reset drops them, while a counter tells a running download that its cameras
 * are gone.
 */
#include "sim/simulator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>

#include "platform/clock.h"
#include "sim/sim_config.h"

namespace vesto::sim {
namespace {

std::vector<SimCamera> freshCameras() {
    std::vector<SimCamera> cameras;
    cameras.reserve(kCameraCount);
    for (const auto& info : kSimCameras) cameras.emplace_back(info);
    return cameras;
}

// The bench's state; every member is guarded by `mutex`.
struct Bench {
    // Not recursive: settings() and plugged() expect it to be held already, and a function that
    // holds it must not call another one that locks.
    std::mutex mutex;
    std::optional<SimConfig> config;
    std::vector<SimCamera> cameras = freshCameras();
    FrameSource source = nullptr;
    FrameSource defaultSource = nullptr;  // kept by a reset
    // Counts resets, so that a download that outlives one leaves the new
    // cameras alone.
    std::uint64_t generation = 0;

    // An empty config means not read yet, at the start or after a reset. The reference points into
    // `config` and must not be kept past the lock, since a reset destroys the object behind it.
    SimConfig& settings() {
        if (!config) {
            std::ostringstream warnings;
            config = configFromEnvironment(warnings);
            std::cerr << warnings.str();
        }
        return *config;
    }

    // The camera behind a device name when it is plugged in.
    SimCamera* plugged(std::string_view device) {
        // The same index selects the bit in `connected` and the entry in `cameras`, `codes` and
        // kSimCameras. An unknown name stops at the first test, before the settings are touched.
        const auto index = cameraIndex(device);
        if (!index || !settings().connected.test(*index)) return nullptr;
        return &cameras[*index];
    }
    SimCamera* plugged(const char* device) {
        return device != nullptr ? plugged(std::string_view(device)) : nullptr;
    }
};

Bench& bench() {
    static Bench instance;
    return instance;
}

std::uint64_t now() {
    return systemClock().nowMs();
}

// Runs `action` on the plugged camera under the lock; `otherwise` when the
// camera does not answer.
template <typename Device, typename Action, typename Result>
Result withCamera(Device device, Action action, Result otherwise) {
    Bench& b = bench();
    std::lock_guard lock(b.mutex);
    // Actions read the clock inside the lock, so a call that had to wait passes the time at which
    // it got the camera, not the time at which it was made.
    SimCamera* camera = b.plugged(device);
    return camera != nullptr ? action(*camera) : otherwise;
}

template <typename Action>
void withCamera(const char* device, Action action) {
    Bench& b = bench();
    std::lock_guard lock(b.mutex);
    if (SimCamera* camera = b.plugged(device)) action(*camera);
}

std::size_t blockBytes(std::int32_t patchSize) {
    // Tested while still signed: cast to size_t, a patch size of -1 would become huge and come out
    // as the upper bound. Otherwise 100 gives 512, 4,096 stays, and 2,000,000 gives 1,048,576.
    if (patchSize <= 0) return kDefaultBlockBytes;
    return std::clamp(static_cast<std::size_t>(patchSize), kMinBlockBytes, kMaxBlockBytes);
}

}  // namespace

void resetSimulator() {
    Bench& b = bench();
    std::lock_guard lock(b.mutex);
    b.config.reset();
    b.cameras = freshCameras();
    b.source = nullptr;
    ++b.generation;
}

std::vector<std::string> setConnectedCameras(std::string_view list) {
    Bench& b = bench();
    std::lock_guard lock(b.mutex);
    const CameraList parsed = parseCameraList(list);
    ConnectionSet& connected = b.settings().connected;
    // Has to run before `connected` is overwritten, as it compares old with new. With A and B
    // plugged and a list of B and C, A is rebuilt, B is left alone, and C comes in with what it
    // holds, such as an ambient temperature set while it was out.
    for (std::size_t i = 0; i < kCameraCount; ++i)
        if (connected.test(i) && !parsed.connected.test(i))
            b.cameras[i] = SimCamera(kSimCameras[i]);
    connected = parsed.connected;
    return parsed.unknown;
}

void setCameraCode(std::string_view device, const CameraCode& code) {
    Bench& b = bench();
    std::lock_guard lock(b.mutex);
    if (const auto index = cameraIndex(device)) b.settings().codes[*index] = code;
}

void setSeed(std::uint64_t value) {
    Bench& b = bench();
    std::lock_guard lock(b.mutex);
    b.settings().seed = value;
}

void setTransferRateMBps(double rate) {
    Bench& b = bench();
    std::lock_guard lock(b.mutex);
    if (rate >= kMinRateMBps && rate <= kMaxRateMBps) b.settings().rateMBps = rate;
}

void setBusyHoldMs(std::uint32_t ms) {
    Bench& b = bench();
    std::lock_guard lock(b.mutex);
    b.settings().busyHoldMs = ms;
}

void setFrameSource(FrameSource source) {
    Bench& b = bench();
    std::lock_guard lock(b.mutex);
    b.source = source;
}

void setDefaultFrameSource(FrameSource source) {
    Bench& b = bench();
    std::lock_guard lock(b.mutex);
    b.defaultSource = source;
}

bool isConnected(std::string_view device) {
    Bench& b = bench();
    std::lock_guard lock(b.mutex);
    return b.plugged(device) != nullptr;
}

double transferRateMBps() {
    Bench& b = bench();
    std::lock_guard lock(b.mutex);
    return b.settings().rateMBps;
}

std::uint64_t seed() {
    Bench& b = bench();
    std::lock_guard lock(b.mutex);
    return b.settings().seed;
}

void setAmbientTemperature(std::string_view device, double degrees) {
    Bench& b = bench();
    std::lock_guard lock(b.mutex);
    if (const auto index = cameraIndex(device)) b.cameras[*index].setAmbient(now(), degrees);
}

void setSensorFault(std::string_view device, std::optional<double> degrees) {
    Bench& b = bench();
    std::lock_guard lock(b.mutex);
    if (const auto index = cameraIndex(device)) b.cameras[*index].setSensorFault(degrees);
}

CameraSnapshot snapshot(std::string_view device) {
    Bench& b = bench();
    std::lock_guard lock(b.mutex);
    const auto index = cameraIndex(device);
    if (!index) return {};
    CameraSnapshot s = b.cameras[*index].snapshot(now());
    s.connected = b.settings().connected.test(*index);
    return s;
}

std::vector<SimEvent> eventLog(std::string_view device) {
    Bench& b = bench();
    std::lock_guard lock(b.mutex);
    const auto index = cameraIndex(device);
    return index ? b.cameras[*index].events() : std::vector<SimEvent>{};
}

bool wheelMoving(std::string_view device) {
    return withCamera(
        device, [](SimCamera& c) { return c.wheelMoving(now()); }, false);
}

std::uint8_t open(const char* device) {
    return withCamera(
        device,
        [](SimCamera& c) {
            c.open(now());
            return std::uint8_t{1};
        },
        std::uint8_t{0});
}

void close(const char* device) {
    withCamera(device, [](SimCamera& c) { c.close(now()); });
}

void cameraCode(const char* device, std::uint8_t* code) {
    if (code == nullptr) return;
    Bench& b = bench();
    std::lock_guard lock(b.mutex);
    // Starts as zeros, which is what an absent camera leaves in `code`. A non-null plugged()
    // proves that the name has an index, so the second lookup has a value.
    CameraCode answer{};
    if (b.plugged(device) != nullptr) answer = b.settings().codes[*cameraIndex(device)];
    std::memcpy(code, answer.data(), answer.size());
}

std::uint32_t sendRecord(const char* device, const RegisterBytes& bytes, std::int32_t patchSize,
                         SendKind kind) {
    return withCamera(
        device, [&](SimCamera& c) { return c.sendRecord(now(), bytes, patchSize, kind); },
        std::uint32_t{0});
}

void beginExposure(const char* device) {
    withCamera(device, [](SimCamera& c) { c.beginExposure(now()); });
}

void download(const char* device, std::int32_t patchSize, std::uint32_t total, std::uint8_t* buffer,
              std::atomic<std::uint32_t>* position) {
    // Cleared before the first possible return, so that a caller polling it does not take the
    // count of an earlier download for this one.
    if (position != nullptr) position->store(0, std::memory_order_release);
    Clock& clock = systemClock();
    Bench& b = bench();

    // Wait for the exposure's end, then take what the frame needs.
    std::optional<DownloadJob> job;
    const SimCameraInfo* info = nullptr;
    FrameSource source = nullptr;
    std::uint64_t frameSeed = 0;
    double rate = 0;
    std::uint64_t generation = 0;
    bool waiting = false;
    // Each round locks afresh, so that a force stop or an unplugging in between is noticed; an
    // unplugged camera ends the download with the position still 0.
    while (!job) {
        std::uint32_t waitMs = 0;
        {
            std::lock_guard lock(b.mutex);
            SimCamera* camera = b.plugged(device);
            if (camera == nullptr) return;
            const std::uint64_t t = clock.nowMs();
            if (camera->exposing(t)) {
                if (!waiting) camera->downloadWaits(true);
                waiting = true;
                // With 250 ms left this sleeps 100, 100 and 50 ms. The cap also keeps the cast to
                // 32 bits lossless.
                waitMs = static_cast<std::uint32_t>(
                    std::min<std::uint64_t>(camera->exposureEndMs() - t, kExposurePollMs));
            } else {
                if (waiting) camera->downloadWaits(false);
                job = camera->startDownload(t);
                info = &camera->info();
                source = b.source != nullptr          ? b.source
                         : b.defaultSource != nullptr ? b.defaultSource
                                                      : &testPatternFrame;
                frameSeed = b.settings().seed;
                rate = b.settings().rateMBps;
                generation = b.generation;
            }
        }
        if (waitMs > 0) clock.sleepMs(waitMs);
    }

    std::uint32_t delivered = 0;
    // With no buffer or no bytes wanted nothing is rendered, yet the job is still finished below
    // with 0 bytes delivered.
    if (buffer != nullptr && total > 0) {
        std::vector<std::uint8_t> frame(total);
        const FrameRequest request{
            job->record, *info, frameSeed, job->exposedMs, job->ccdTemperature, job->shutterClosed};
        // The whole frame is made before the first block goes out, and without the lock, so a slow
        // source does not hold up calls for other cameras.
        source(request, frame.data(), frame.size());

        // Each block arrives when the transfer rate says it has been sent.
        const double bytesPerMs = rate * 1000.0;
        const std::size_t block = blockBytes(patchSize);
        std::uint64_t sleptMs = 0;
        while (delivered < total) {
            const auto n =
                static_cast<std::uint32_t>(std::min<std::size_t>(block, total - delivered));
            const std::uint32_t after = delivered + n;
            // Due times count from the start of the transfer, not from the previous block, so
            // rounding does not add up. At 20 MB/s, or 20,000 bytes per ms, blocks of 65,536 bytes
            // are due at 3.28, 6.55 and 9.83 ms and sleep 3 ms each; the last block of a frame
            // rounds up, so the sleeps together are no shorter than the rate demands. Blocks of
            // 512 bytes go out without a sleep until the 40th, due at 1.02 ms.
            const double due = after / bytesPerMs;
            const auto dueMs =
                static_cast<std::uint64_t>(after == total ? std::ceil(due) : std::floor(due));
            if (dueMs > sleptMs) {
                clock.sleepMs(static_cast<std::uint32_t>(dueMs - sleptMs));
                sleptMs = dueMs;
            }
            std::memcpy(buffer + delivered, frame.data() + delivered, n);
            delivered = after;
            // Stored after the copy: a reader that loads the position with acquire then finds that
            // many bytes in `buffer`.
            if (position != nullptr) position->store(delivered, std::memory_order_release);
        }
    }

    std::lock_guard lock(b.mutex);
    // Looked up again because the camera may have been unplugged or replaced while the lock was
    // free. The transfer does not watch for this and delivers its bytes regardless.
    SimCamera* camera = b.plugged(device);
    if (camera != nullptr && b.generation == generation)
        camera->finishDownload(clock.nowMs(), delivered);
}

void forceStop(const char* device) {
    withCamera(device, [](SimCamera& c) { c.forceStop(now()); });
}

std::uint8_t busy(const char* device) {
    std::uint32_t hold = 0;
    {
        // Read in a scope of its own, because withCamera locks the same mutex and one thread
        // cannot hold it twice.
        Bench& b = bench();
        std::lock_guard lock(b.mutex);
        hold = b.settings().busyHoldMs;
    }
    return withCamera(
        device,
        [hold](SimCamera& c) {
            // The hold works by asking about an earlier moment: at t = 10,000 with a hold of 250
            // the camera is asked about 9,750. When t is smaller than the hold the question is
            // about time 0, as the subtraction would wrap.
            const std::uint64_t t = now();
            return static_cast<std::uint8_t>(c.busy(t >= hold ? t - hold : 0) ? 1 : 0);
        },
        std::uint8_t{0});
}

std::uint8_t triggered(const char* device) {
    return withCamera(
        device, [](SimCamera& c) { return static_cast<std::uint8_t>(c.triggered(now()) ? 1 : 0); },
        std::uint8_t{0});
}

void enableTrigger(const char* device, std::uint8_t enable) {
    withCamera(device, [&](SimCamera& c) { c.enableTrigger(now(), enable); });
}

void shutter(const char* device, std::uint8_t command) {
    withCamera(device, [&](SimCamera& c) { c.shutter(now(), command); });
}

void moveWheel(const char* device, std::uint8_t slot, bool newCommand) {
    withCamera(device, [&](SimCamera& c) { c.moveWheel(now(), slot, newCommand); });
}

// A plug test in the shape of a driver operation; the camera itself is not touched.
std::uint8_t answers(const char* device) {
    return withCamera(
        device, [](SimCamera&) { return std::uint8_t{1}; }, std::uint8_t{0});
}

std::int16_t thermistorRaw(const char* device) {
    return withCamera(
        device, [](SimCamera& c) { return c.thermistorRaw(now()); }, std::int16_t{0});
}

void setCoolerDrive(const char* device, std::uint8_t drive) {
    withCamera(device, [&](SimCamera& c) { c.setCoolerDrive(now(), drive); });
}

void setupHX410(const char* device, const HX410Setup& setup) {
    withCamera(device, [&](SimCamera& c) { c.setupHX410(now(), setup); });
}

CoolerReading regulateHX410(const char* device, double target) {
    return withCamera(
        device, [&](SimCamera& c) { return c.regulateHX410(now(), target); },
        CoolerReading{0.0, 0});
}

CoolerReading readHX410(const char* device) {
    return withCamera(
        device, [](SimCamera& c) { return c.readCooler(now()); }, CoolerReading{0.0, 0});
}

}  // namespace vesto::sim
