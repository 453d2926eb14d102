/*
 * Takes single frames with a camera behind an INDI server and turns its filter wheel. expose()
 * keeps a fixed order: it reads the host's inputs, fits the exposure to the device, sends changed
 * settings, notes the header values, waits for the image, reads it into the mode's buffer, commits
 * it and only then hands it off. Failures come back as a one-line text; an empty text means that a
 * frame was handed off or the wait was abandoned.
 */
#include "automation/indi_exposure.h"

#include <algorithm>
#include <cmath>

#include "acquisition/exposure_rows.h"
#include "acquisition/frame_commit.h"
#include "app/app_state.h"
#include "automation/indi_wheel.h"
#include "driver/indi_fits.h"

namespace vesto {
namespace {

FrameBufferId bufferOf(ExposureMode mode) {
    if (mode == ExposureMode::Preview) return FrameBufferId::Preview;
    if (mode == ExposureMode::Focus) return FrameBufferId::Focus;
    return FrameBufferId::Capture;
}

// The header values of a frame, noted as its exposure starts; the gain and
// offset the device reports where they fit the header's byte.
FrameValues valuesAtStart(const indi::Client& client, const std::string& device,
                          std::uint32_t exposureMs, std::uint8_t bin, bool dark) {
    FrameValues v;
    v.FrameModel = device;
    v.FrameBin = bin;
    v.FrameExposure = v.FrameAskedMs = exposureMs;
    noteStartTime(v);
    v.FrameDark = dark;
    if (const std::optional<double> t = indi::temperature(client, device)) {
        v.FrameTemperature = *t;
        v.FrameCcdTemperature = t;
    }
    v.FrameCoolerPower = indi::coolerPower(client, device);
    const auto byteOf = [&](const char* property, const char* element) -> std::uint8_t {
        const indi::PropertySnapshot p = client.property(device, property);
        const indi::NumberElement* n = p.number(element);
        // The negated comparison turns NaN away as well. A value out of range becomes 0 instead of
        // a wrapped byte: 300 gives 0, not 44. A missing element also gives 0.
        if (n == nullptr || !(n->value >= 0) || n->value > 255) return 0;
        return static_cast<std::uint8_t>(std::lround(n->value));
    };
    v.FrameGain = byteOf("CCD_GAIN", "GAIN");
    v.FrameOffset = byteOf("CCD_OFFSET", "OFFSET");
    return v;
}

}  // namespace

std::string awaitIndiDevices(indi::Client& client, const indi::Endpoint& endpoint) {
    if (client.waitForDevices(kIndiDevicesMs)) return {};
    if (std::string lost = client.lostText(); !lost.empty()) return lost;
    return "the INDI server at " + indi::endpointText(endpoint) + " offers no devices";
}

// Blocks the calling thread for both steps, each with its own limit: 5000 ms to connect, then
// 10000 ms for the list. IndiSession::reach takes the same two steps but connects on a worker
// thread.
std::string reachIndiServer(indi::Client& client, const indi::Endpoint& endpoint) {
    if (std::string e = client.connect(endpoint, kIndiConnectMs); !e.empty()) return e;
    return awaitIndiDevices(client, endpoint);
}

// The client is held by reference and must outlive the camera. sent_ and sentDark_ start empty, so
// the first frame sends every setting, whatever state the device was left in.
IndiCamera::IndiCamera(indi::Client& client, std::string device, indi::CameraGeometry geometry,
                       std::string wheel)
    : client_(client), device_(std::move(device)), geometry_(geometry), wheel_(std::move(wheel)) {}

OfferedBins IndiCamera::offeredBins() const {
    OfferedBins offered{};
    // Entry i stands for bin i + 1: with a maxBin of 2, entries 0 and 1 are true and the rest
    // false.
    for (std::size_t i = 0; i < offered.size(); ++i)
        offered[i] = static_cast<int>(i) < geometry_.maxBin;
    return offered;
}

std::string IndiCamera::moveWheel(std::uint8_t slot, WheelHost& host) {
    if (wheel_.empty()) return "the plan turns the filter wheel; name it with --wheel NAME";
    return moveIndiWheel(client_, wheel_, slot, host);
}

IndiCamera::Region IndiCamera::regionOf(ExposureMode mode) const {
    const int width = geometry_.width, height = geometry_.height;
    switch (mode) {
        case ExposureMode::Preview:
        case ExposureMode::LivePreview:
            return {previewBin(), 0, 0, width, height};
        case ExposureMode::Focus:
        case ExposureMode::LiveFocus: {
            // The focus centre is scaled by the preview bin to a sensor row: centre 300 with a 2x2
            // preview asks for the strip around row 600. Width and height count unbinned pixels,
            // so a full frame has the same region size at every bin.
            const indi::FocusRows rows = indi::focusRows(App.FocusCenterY * previewBin(), height);
            return {1, 0, rows.first, width, rows.count};
        }
        case ExposureMode::Capture:
            break;
    }
    return {std::max<int>(App.BinMode, 1), 0, 0, width, height};
}

std::string IndiCamera::expose(ExposureMode mode, ExposureHost& host) {
    // A connection lost or a device gone earlier fails every frame with the
    // same line.
    if (std::string lost = client_.lostText(); !lost.empty()) return lost;
    if (!client_.device(device_)) return indi::goneText(device_);
    const RegisterInputs in = host.registerInputs(mode);
    // Only a Capture bar can count in seconds: 5 then asks for 5000 ms, in the other modes for 5
    // ms. A negative bar asks for 0.
    const bool seconds = mode == ExposureMode::Capture && in.captureUnitSeconds;
    const auto askedMs =
        static_cast<std::uint32_t>(std::max(in.exposureBar, 0)) * (seconds ? 1000u : 1u);
    // A bar may go below the shortest exposure the device takes.
    const auto exposureMs = static_cast<std::uint32_t>(
        std::lround(indi::nearestExposure(client_, device_, askedMs / 1000.0) * 1000.0));
    // The device keeps its settings between frames: they are sent when they change.
    if (const Region region = regionOf(mode); region != sent_) {
        for (const std::string& e :
             {indi::setBinning(client_, device_, region.bin),
              indi::setSubFrame(client_, device_, region.x, region.y, region.width, region.height)})
            if (!e.empty()) return e;
        sent_ = region;
    }
    if (in.darkFrame != sentDark_) {
        const auto type = in.darkFrame ? indi::FrameType::Dark : indi::FrameType::Light;
        if (std::string e = indi::setFrameType(client_, device_, type); !e.empty()) return e;
        sentDark_ = in.darkFrame;
    }

    const FrameBufferId id = bufferOf(mode);
    const ProgressBarId exposureBar =
        mode == ExposureMode::Capture ? ProgressBarId::CaptureTime : ProgressBarId::PreviewTime;
    const ProgressBarId downloadBar =
        mode == ExposureMode::Capture ? ProgressBarId::Capture : ProgressBarId::Preview;
    PendingFrame pending;
    // sent_ is set by now, above or by an earlier frame, and equals this mode's region. Only
    // Capture notes its bin; the other modes note 0.
    pending.values = valuesAtStart(
        client_, device_, exposureMs,
        static_cast<std::uint8_t>(mode == ExposureMode::Capture ? sent_->bin : 0), in.darkFrame);
    BufferRun run(id);
    host.setStatus(kExposuringText);
    host.setProgress(exposureBar, 0);
    bool counting = false, downloading = false, abandoned = false;
    // A stop asked of an earlier frame must not end this one.
    stopAsked_ = false;
    const indi::ExposureOutcome outcome =
        indi::exposeAndReceive(client_, device_, exposureMs / 1000.0, kIndiTransferMs, [&] {
            if (host.frameAbandoned() || stopAsked_) return abandoned = true;
            // The device counts the exposure down while Busy. Once the
            // countdown has reached 0 (still Busy: the device turns Ok only
            // after sending the image) or is no longer Busy, the image is on
            // its way.
            const indi::ExposureProgress p = indi::exposureProgress(client_, device_);
            // Until Busy has been seen once, another state may still belong to the previous frame;
            // counting keeps it from being taken for the end of this one.
            const bool over =
                counting && (p.state != indi::PropertyState::Busy || p.secondsLeft <= 0);
            if (p.state == indi::PropertyState::Busy && !over) {
                counting = true;
                // With 10000 ms to expose and 7.5 s left, left is 7500 and done 2500. The clamp
                // keeps done from going below 0 when the device reports more time than was asked.
                const double left = std::clamp(p.secondsLeft * 1000.0, 0.0, double(exposureMs));
                const auto done = static_cast<std::uint32_t>(exposureMs - left);
                host.setProgress(exposureBar, percentOf(done, exposureMs));
                host.setStatus(exposureProgressText(kExposuringText, done, exposureMs));
            } else if (over && !downloading) {
                downloading = true;
                host.setProgress(exposureBar, 100);
                host.setStatus(kDownloadingText);
                host.setProgress(downloadBar, 0);
            }
            return false;
        });
    // Abandoning a frame is no error, so the text is empty; nothing has been committed or handed
    // off at this point.
    if (abandoned) {
        if (stopAsked_) host.setStatus(kIndiStoppedText);
        return {};
    }
    if (!outcome.image) return outcome.message;
    host.setProgress(exposureBar, 100);
    host.setStatus(kDownloadingText);

    // From here the buffer holds no whole frame until the image is read in.
    run.downloading();
    const std::span<std::uint8_t> buffer = frameBuffer(id);
    indi::FitsBlobFrame frame =
        indi::readFitsBlob(outcome.image->bytes, buffer.data(), buffer.size());
    if (!frame.read()) return frame.message;
    // The sides are stored in 16 bits below, where 65536 would turn into 0.
    if (frame.width > 0xFFFF || frame.height > 0xFFFF)
        return "the camera's frame of " + std::to_string(frame.width) + " x " +
               std::to_string(frame.height) + " pixels is wider or taller than 65535";
    host.setProgress(downloadBar, 100);
    pending.width = pending.areaWidth = static_cast<std::uint16_t>(frame.width);
    pending.height = pending.areaHeight = static_cast<std::uint16_t>(frame.height);
    pending.values.FrameDeviceKeywords = std::move(frame.keywords);
    run.commit(pending);
    host.handOff({.mode = mode, .width = frame.width, .height = frame.height});
    host.setStatus(kDoneText);
    return {};
}

}  // namespace vesto
