#pragma once
// vesto-cli with a camera behind an INDI server in place of a model.
#include <cstdint>
#include <memory>
#include <string>

#include "automation/headless_camera.h"
#include "driver/indi_camera.h"
#include "driver/indi_client.h"
#include "files/frame_save.h"

namespace vesto::cli {

// The cameras and filter wheels the server at `endpoint` (HOST:PORT) offers,
// one line each: "camera NAME" or "wheel NAME" (a device may be both).
int runIndiScan(const std::string& endpoint);

// Writes the frame the buffer holds as FITS: the writer's warnings and errors
// on standard error, the name written on standard output. False when nothing
// was written.
bool writeHeldFrameFile(const std::string& name, FrameBufferId id, const HeldFrameSave& save);

// Why --model, --indi HOST:PORT and --device NAME (and --wheel NAME) as
// given cannot stand together: one camera, either a model or an INDI device.
// Empty when they can.
std::string cameraOptionsProblem(const std::string& model, const std::string& indi,
                                 const std::string& device, const std::string& wheel = {});

// Connects `client` to the server at endpointText (HOST:PORT as typed) and
// the device on it, a camera or a filter wheel, and the filter wheel `wheel`
// when one is named. "" or the one-line reason, with the exit code it calls
// for (wrong usage for an unreadable HOST:PORT).
struct IndiReach {
    std::string message;
    int exitCode = 0;
    bool reached() const { return message.empty(); }
};
IndiReach reachIndiDevice(indi::Client& client, const std::string& endpointText,
                          const std::string& device, bool camera, const std::string& wheel = {});

// An INDI camera as the exposure commands drive it: Preview takes a binned
// full frame, Focus a strip of 200 rows around the focus centre at 1x1,
// Capture the full frame at App.BinMode; the device's countdown is the
// exposure progress, "Downloading..." shows while its image arrives, and the
// image is read into the mode's buffer with the device's own keywords.
class IndiCamera final : public HeadlessCamera {
public:
    // `wheel`: the filter wheel device (prepared), or "" for none.
    IndiCamera(indi::Client& client, std::string device, indi::CameraGeometry geometry,
               std::string wheel = {});
    std::string expose(ExposureMode mode, ExposureHost& host) override;
    // 1x1 up to the largest bin the device offers, at most 4x4.
    OfferedBins offeredBins() const override;
    // FILTER_SLOT counts from 1; the wait ends when the wheel says it is there.
    std::string moveWheel(std::uint8_t slot, WheelHost& host) override;
    const indi::CameraGeometry& geometry() const { return geometry_; }
    // The bin of a Preview frame: 2x2 where the device offers it.
    int previewBin() const { return geometry_.maxBin >= 2 ? 2 : 1; }

private:
    struct Region {
        int bin = 0, x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Region&) const = default;
    };
    Region regionOf(ExposureMode mode) const;

    indi::Client& client_;
    std::string device_;
    indi::CameraGeometry geometry_;
    std::string wheel_;
    std::optional<Region> sent_;
    std::optional<bool> sentDark_;
};

}  // namespace vesto::cli
