/*
 * Answers the calls RunPlan makes on its host with a camera and the disk instead of windows. The
 * exposure and binning of a plan line go into inputs_ and App, pressCapture exposes with them, and
 * writeFrame saves the held frame through the journal. The first camera error stays in failure_
 * and sets the Force STOP status, which RunPlan reads after each frame; wheel moves, exposures and
 * writes asked for until then are skipped.
 */
#include "automation/plan_headless.h"

#include <sys/statvfs.h>

#include <algorithm>

#include "acquisition/exposure_dispatch.h"
#include "app/app_state.h"
#include "automation/supervisor_tick.h"
#include "files/fits_writer.h"

namespace vesto {

OfferedBins offeredBinsOf(const ModelEntry& model) {
    return ModelCamera(model).offeredBins();
}

std::uint64_t workingDriveFreeBytes() {
    struct statvfs fs {};
    if (::statvfs(".", &fs) != 0) return 0;
    // Widened before multiplying, so 2,000,000 blocks of 4096 bytes give 8,192,000,000 even where
    // the fields are 32 bits wide.
    return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

HeadlessPlanHost::HeadlessPlanHost(const ModelEntry& model, HeadlessPlanSettings settings,
                                   HeadlessPlanEvents events)
    : HeadlessPlanHost(std::make_unique<ModelCamera>(model), nullptr, std::move(settings),
                       std::move(events)) {}

HeadlessPlanHost::HeadlessPlanHost(HeadlessCamera& camera, HeadlessPlanSettings settings,
                                   HeadlessPlanEvents events)
    : HeadlessPlanHost(nullptr, &camera, std::move(settings), std::move(events)) {}

// Both public constructors end here, with one of own and camera set and the other null. ownCamera_
// must stay declared before camera_, since the reference may bind to the object it holds.
HeadlessPlanHost::HeadlessPlanHost(std::unique_ptr<HeadlessCamera> own, HeadlessCamera* camera,
                                   HeadlessPlanSettings settings, HeadlessPlanEvents events)
    : ownCamera_(std::move(own)),
      camera_(camera != nullptr ? *camera : *ownCamera_),
      settings_(std::move(settings)),
      events_(std::move(events)) {
    inputs_.gainBar = settings_.gain;
    inputs_.offsetBar = settings_.offset;
    inputs_.darkFrame = settings_.dark;
    status_ = kPlanBegin;
}

// The status is set first, so RunPlan finds it once the interrupted exposure returns; with no
// exposure running, the status alone ends the plan.
void HeadlessPlanHost::forceStop() {
    status_ = kPlanForceStop;
    // What the tick's relay does: STOP ends the exposure that is running.
    if (App.ExposureBusy && !App.StopRequest) requestStop();
}

void HeadlessPlanHost::fail(const std::string& message) {
    if (failure_.empty()) failure_ = message;
    status_ = kPlanForceStop;
}

void HeadlessPlanHost::moveWheelAndWait(std::uint8_t slot) {
    if (!failure_.empty()) return;
    if (std::string e = camera_.moveWheel(slot, *this); !e.empty()) fail(e);
}

// bin must be at least 1, as bin 1 reads element 0; RunPlan passes 1 to 4.
void HeadlessPlanHost::setBinning(int bin) {
    // A binning the camera does not offer leaves the radio buttons as they are.
    if (camera_.offeredBins()[static_cast<std::size_t>(bin - 1)])
        App.BinMode = static_cast<std::uint8_t>(bin);
}

// A unit other than "s" counts as milliseconds. RunPlan reads the clamped position back for the
// file name: 5000 s is taken, and named, as 3600s.
void HeadlessPlanHost::setExposure(const std::string& unit, int position) {
    inputs_.captureUnitSeconds = unit == "s";
    inputs_.exposureBar = std::clamp(position, kCaptureBarMinimum, kCaptureBarMaximum);
}

void HeadlessPlanHost::showProgress(const std::string& text) {
    if (events_.progress) events_.progress(text);
}

std::uint64_t HeadlessPlanHost::freeBytes() {
    return workingDriveFreeBytes();
}

// handOff raises framesTaken_ while expose runs, so comparing the count before and after tells
// whether this press gave a frame, even when expose reports no error.
void HeadlessPlanHost::pressCapture() {
    framed_ = false;
    if (!failure_.empty()) return;
    const long long before = framesTaken_;
    if (std::string e = camera_.expose(ExposureMode::Capture, *this); !e.empty()) fail(e);
    framed_ = framesTaken_ > before;
}

std::string HeadlessPlanHost::writeFrame(const std::string& name, long long ordinal) {
    // A Capture that handed no frame off leaves the buffer with an earlier
    // frame (or none): nothing is written under this frame's name.
    if (!framed_) return {};
    const std::string path = writeJournaledFrame(journal_, name, ordinal, settings_.save,
                                                 [this](const std::string& m) { warn(m); });
    if (path.empty()) {
        writeFailed_ = true;
        return {};
    }
    if (events_.saved) events_.saved(path);
    return path;
}

void HeadlessPlanHost::setStatus(const std::string&) {}

void HeadlessPlanHost::setProgress(ProgressBarId bar, int percent) {
    if (bar == ProgressBarId::CaptureTime && events_.exposurePercent)
        events_.exposurePercent(percent);
}

void HeadlessPlanHost::warn(const std::string& message) {
    if (events_.warning) events_.warning(message);
}

}  // namespace vesto
