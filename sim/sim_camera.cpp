/*
 * Keeps the state of one simulated camera and answers by comparing stored times with the nowMs
 * passed in, so nothing advances between calls. sendRecord() stores the register bytes,
 * beginExposure() decodes them into a copy of its own and fixes the start and end times, and
 * exposing(), busy() and triggered() are worked out from those. startDownload() hands out what is
 * needed to render the frame and has to be paired with finishDownload(). Cooler and wheel calls go
 * on to their own models. Commands leave an entry in a bounded event log.
 */
#include "sim/sim_camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sim/frame_source.h"
#include "sim/thermistor.h"

namespace vesto::sim {

void SimCamera::log(SimEventKind kind, double value, std::uint64_t nowMs) {
    // At 4096 entries the oldest is dropped, so the log holds the latest events and cannot grow
    // without limit.
    if (events_.size() == kEventLogCapacity) events_.pop_front();
    events_.push_back({kind, value, nowMs});
}

void SimCamera::open(std::uint64_t nowMs) {
    open_ = true;
    ++opens_;
    log(SimEventKind::Open, 1, nowMs);
}

void SimCamera::close(std::uint64_t nowMs) {
    open_ = false;
    ++closes_;
    log(SimEventKind::Close, 0, nowMs);
}

std::uint32_t SimCamera::sendRecord(std::uint64_t nowMs, const RegisterBytes& bytes,
                                    std::int32_t patchSize, SendKind kind) {
    hasRecord_ = true;
    recordBytes_ = bytes;
    patchSize_ = patchSize;
    lastSend_ = kind;
    ++recordsSent_;
    log(kind == SendKind::Old ? SimEventKind::SendRegisterOld : SimEventKind::SendRegisterNew,
        patchSize, nowMs);
    // The size is kept in 64 bits and clipped to the 32-bit answer, because a plain cast would
    // wrap a huge frame to a small count.
    const std::uint64_t total = rawFrameBytes(fromBytes(bytes));
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(total, std::numeric_limits<std::uint32_t>::max()));
}

void SimCamera::beginExposure(std::uint64_t nowMs) {
    hasExposure_ = true;
    // The exposure works from its own copy, so a record sent while it runs changes neither its
    // timing nor its download.
    exposureRecord_ = fromBytes(recordBytes_);
    exposureStartMs_ = nowMs;
    // The camera adds its own time, except on its short-exposure path.
    const std::uint32_t added = exposureRecord_.ShortExposure != 0 ? 0 : info_->addedExposureMs;
    exposureEndMs_ = nowMs + exposureRecord_.ExposureTime + added;
    exposureTriggered_ = triggerEnabled_;
    // Copied before the flag is cleared on the next line; the other order would lose the dark
    // frame.
    exposureDark_ = shutterClosed_;
    shutterClosed_ = false;
    ++exposuresStarted_;
    log(SimEventKind::BeginVideo, exposureRecord_.ExposureTime, nowMs);
}

bool SimCamera::exposing(std::uint64_t nowMs) const {
    return hasExposure_ && nowMs < exposureEndMs_;
}

void SimCamera::forceStop(std::uint64_t nowMs) {
    const bool running = exposing(nowMs);
    if (running) {
        // The end never falls before the start, even if nowMs does; startDownload() subtracts the
        // two as unsigned numbers and would wrap.
        exposureEndMs_ = std::max(nowMs, exposureStartMs_);
        ++forceStops_;
    }
    log(SimEventKind::ForceStop, running ? 1 : 0, nowMs);
}

std::uint64_t SimCamera::readoutEndMs() const {
    const std::uint64_t bytes = rawFrameBytes(exposureRecord_);
    // Rounds up to whole milliseconds: 25,001 bytes at 10,000 per ms take 3 ms.
    return exposureEndMs_ + (bytes + kSensorReadoutBytesPerMs - 1) / kSensorReadoutBytesPerMs;
}

bool SimCamera::busy(std::uint64_t nowMs) const {
    if (downloadsRunning_ > 0) return true;
    return hasExposure_ && nowMs < readoutEndMs();
}

bool SimCamera::triggered(std::uint64_t nowMs) const {
    // Uses the trigger state saved at beginExposure(), so arming or disarming later does not
    // change the answer for this exposure.
    return hasExposure_ && exposureTriggered_ && nowMs >= exposureEndMs_;
}

void SimCamera::enableTrigger(std::uint64_t nowMs, std::uint8_t enable) {
    triggerEnabled_ = enable != 0;
    ++trigEnableCalls_;
    log(SimEventKind::TrigEnable, enable, nowMs);
}

void SimCamera::shutter(std::uint64_t nowMs, std::uint8_t command) {
    shutterClosed_ = command == 1;
    ++shutterCommands_;
    log(SimEventKind::Shutter, command, nowMs);
}

void SimCamera::moveWheel(std::uint64_t nowMs, std::uint8_t slot, bool newCommand) {
    wheel_.command(nowMs, slot);
    ++wheelCommands_;
    log(newCommand ? SimEventKind::ColorWheelNew : SimEventKind::ColorWheel, slot, nowMs);
}

void SimCamera::setCoolerDrive(std::uint64_t nowMs, std::uint8_t drive) {
    cooler_.setDrive(nowMs, drive);
    log(SimEventKind::CoolerDrive, drive, nowMs);
}

void SimCamera::setupHX410(std::uint64_t nowMs, const HX410Setup& setup) {
    cooler_.setupHX410(setup);
    log(SimEventKind::HX410Setup, setup.limitPercent, nowMs);
}

CoolerReading SimCamera::regulateHX410(std::uint64_t nowMs, double target) {
    cooler_.regulateTo(nowMs, target);
    log(SimEventKind::HX410Target, target, nowMs);
    return readCooler(nowMs);
}

CoolerReading SimCamera::readCooler(std::uint64_t nowMs) {
    CoolerReading reading = cooler_.read(nowMs);
    // Only the temperature is replaced; the drive is still the cooler's.
    if (sensorFault_) reading.temperature = *sensorFault_;
    return reading;
}

std::int16_t SimCamera::thermistorRaw(std::uint64_t nowMs) {
    const double mv = thermistorMillivolts(readCooler(nowMs).temperature);
    // Clamped before the cast, since converting an out-of-range double to int16_t is undefined.
    // 1024 mV gives 1000.
    const double raw = std::clamp(std::round(mv / 1.024), -32768.0, 32767.0);
    return static_cast<std::int16_t>(raw);
}

void SimCamera::downloadWaits(bool waiting) {
    if (waiting)
        ++downloadsWaiting_;
    else if (downloadsWaiting_ > 0)
        --downloadsWaiting_;
}

DownloadJob SimCamera::startDownload(std::uint64_t nowMs) {
    // busy() stays true until finishDownload() takes this count back.
    ++downloadsRunning_;
    DownloadJob job;
    if (hasExposure_) {
        job.record = exposureRecord_;
        // After a force stop this is the shortened time: started at 1000 and stopped at 1200 gives
        // 200 ms.
        job.exposedMs = static_cast<std::uint32_t>(exposureEndMs_ - exposureStartMs_);
        job.shutterClosed = exposureDark_;
    } else {
        // A read-out without an exposure: what the sensor holds now.
        job.record = fromBytes(recordBytes_);
    }
    // Read from the cooler directly, not through readCooler(), so a sensor fault does not alter
    // the frame's temperature.
    job.ccdTemperature = cooler_.read(nowMs).temperature;
    return job;
}

void SimCamera::finishDownload(std::uint64_t nowMs, std::uint32_t bytes) {
    if (downloadsRunning_ > 0) --downloadsRunning_;
    ++downloadsFinished_;
    log(SimEventKind::DownloadFinished, bytes, nowMs);
}

CameraSnapshot SimCamera::snapshot(std::uint64_t nowMs) {
    CameraSnapshot s;
    s.known = true;
    s.open = open_;
    s.opens = opens_;
    s.closes = closes_;
    s.hasRecord = hasRecord_;
    s.recordBytes = recordBytes_;
    s.record = fromBytes(recordBytes_);
    s.patchSize = patchSize_;
    s.lastSend = lastSend_;
    s.recordsSent = recordsSent_;
    s.exposuresStarted = exposuresStarted_;
    s.forceStops = forceStops_;
    s.downloadsFinished = downloadsFinished_;
    s.downloadsWaiting = downloadsWaiting_;
    s.exposing = exposing(nowMs);
    s.busy = busy(nowMs);
    s.exposureEndMs = exposureEndMs_;
    s.triggerEnabled = triggerEnabled_;
    s.triggered = triggered(nowMs);
    s.trigEnableCalls = trigEnableCalls_;
    s.shutterCommands = shutterCommands_;
    s.shutterClosed = shutterClosed_;
    s.wheelCommands = wheelCommands_;
    s.wheelTarget = wheel_.target();
    s.wheelMoving = wheel_.moving(nowMs);
    s.wheelPosition = wheel_.positionAt(nowMs);
    // Also bypasses the sensor fault: ccdTemperature is the cooler's own value, and the fault is
    // reported in its own field.
    const CoolerReading reading = cooler_.read(nowMs);
    s.coolerDrive = reading.drive;
    s.ccdTemperature = reading.temperature;
    s.ambient = cooler_.ambient();
    s.sensorFault = sensorFault_;
    s.hx410Regulating = cooler_.regulating();
    s.hx410Target = cooler_.target();
    s.hx410Setup = cooler_.hx410Setup();
    return s;
}

}  // namespace vesto::sim
