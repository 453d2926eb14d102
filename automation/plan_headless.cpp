#include "automation/plan_headless.h"

#include <sys/statvfs.h>

#include <algorithm>

#include "acquisition/exposure_dispatch.h"
#include "app/app_state.h"
#include "automation/supervisor_tick.h"
#include "files/fits_writer.h"

namespace vesto {

OfferedBins offeredBinsOf(const ModelEntry& model) {
    OfferedBins offered{};
    for (std::size_t i = 0; i < offered.size(); ++i) offered[i] = ((model.bins >> i) & 1u) != 0;
    return offered;
}

std::uint64_t workingDriveFreeBytes() {
    struct statvfs fs {};
    if (::statvfs(".", &fs) != 0) return 0;
    return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

HeadlessPlanHost::HeadlessPlanHost(const ModelEntry& model, HeadlessPlanSettings settings,
                                   HeadlessPlanEvents events)
    : model_(model), settings_(std::move(settings)), events_(std::move(events)) {
    inputs_.gainBar = settings_.gain;
    inputs_.offsetBar = settings_.offset;
    inputs_.darkFrame = settings_.dark;
    status_ = kPlanBegin;
}

void HeadlessPlanHost::forceStop() {
    status_ = kPlanForceStop;
    // What the tick's relay does: STOP ends the exposure that is running.
    if (App.ExposureBusy && !App.StopRequest) requestStop();
}

void HeadlessPlanHost::moveWheelAndWait(std::uint8_t slot) {
    MoveWheel(slot);
    WaitForWheel(*this);
}

void HeadlessPlanHost::setBinning(int bin) {
    // A binning the model does not offer leaves the radio buttons as they are.
    if (offeredBinsOf(model_)[static_cast<std::size_t>(bin - 1)])
        App.BinMode = static_cast<std::uint8_t>(bin);
}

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

void HeadlessPlanHost::pressCapture() {
    App.ExposureBusy = 1;
    // The sensor as the exposure starts, for CCD-TEMP.
    readCoolerQuietly();
    dispatchExposure(model_.modelName, ExposureMode::Capture, *this);
    App.ExposureBusy = 0;
}

std::string HeadlessPlanHost::writeFrame(const std::string& name, long long ordinal) {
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
