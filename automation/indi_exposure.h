#pragma once
// A camera behind an INDI server, driven as the simulated models are: a
// frame of a mode goes into that mode's buffer, is committed with its header
// values and handed off through an ExposureHost, so the window and the
// command line show, save and plan with it as with any other camera.
#include <cstdint>
#include <optional>
#include <string>

#include "automation/headless_camera.h"
#include "driver/indi_camera.h"
#include "driver/indi_client.h"

namespace vesto {

// How long the server may take to answer, to list its devices, and to
// connect a device; an image may take this long beyond its exposure.
inline constexpr std::uint32_t kIndiConnectMs = 5000;
inline constexpr std::uint32_t kIndiDevicesMs = 10000;
inline constexpr std::uint32_t kIndiDeviceConnectMs = 15000;
inline constexpr std::uint32_t kIndiTransferMs = 60000;
// How long a filter wheel may take to turn to its slot.
inline constexpr std::uint32_t kIndiWheelMs = 60000;

// Connects and waits until the server has listed its devices; "" or why not.
std::string reachIndiServer(indi::Client& client, const indi::Endpoint& endpoint);
// The waiting part alone, on a client already connected.
std::string awaitIndiDevices(indi::Client& client, const indi::Endpoint& endpoint);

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
    // STOP: the device aborts the exposure running now; it ends without a
    // frame (the device sends no image of an aborted exposure), showing
    // "Stopped".
    void requestStop() { stopAsked_ = true; }
    // 1x1 up to the largest bin the device offers, at most 4x4.
    OfferedBins offeredBins() const override;
    // FILTER_SLOT counts from 1; the wait (behind the host's wait window)
    // ends when the wheel says it is there.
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
    bool stopAsked_ = false;
};

inline constexpr const char* kIndiStoppedText = "Stopped";

}  // namespace vesto
