#pragma once
// The simulated cameras: one row per device name the program probes, in probe
// order. A row holds what a camera reports about itself before any exposure.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vesto::sim {

// Eight bytes: firmware version (two 4-bit halves), sub-version, five
// reserved bytes, and the code flag.
using CameraCode = std::array<std::uint8_t, 8>;

struct SimCameraInfo {
    const char* device;  // the name the driver is called with
    const char* model;   // the program's model name for this camera
    CameraCode code;     // power-on camera code
    // Time the camera adds to every exposure it is sent (not to one flagged
    // ShortExposure); the program's ExposureTrim for the model takes it off.
    std::uint16_t addedExposureMs = 0;
};

inline constexpr std::size_t kCameraCount = 25;

// Only the NVX31 answers with a clear code flag (its 1024-byte transfer
// firmware); every other camera sets it.
inline constexpr std::array<SimCameraInfo, kCameraCount> kSimCameras{{
    {"NVX31S-0", "NVX31", {0x12, 0x04, 0, 0, 0, 0, 0, 0x00}},
    {"NVX31E-0", "NVX31E", {0x21, 0x02, 0, 0, 0, 0, 0, 0x01}},
    {"NVX37S-0", "NVX37", {0x31, 0x05, 0, 0, 0, 0, 0, 0x01}},
    {"NVX45S-0", "NVX45", {0x24, 0x01, 0, 0, 0, 0, 0, 0x01}},
    {"NVX45L-0", "NVX45L", {0x22, 0x03, 0, 0, 0, 0, 0, 0x01}},
    {"NVX42P-0", "NVX42PRO", {0x32, 0x02, 0, 0, 0, 0, 0, 0x01}},
    {"NVX42L-0", "NVX42L", {0x23, 0x09, 0, 0, 0, 0, 0, 0x01}},
    {"NVX42S-0", "NVX42", {0x23, 0x07, 0, 0, 0, 0, 0, 0x01}, 10},
    {"NVX53-0", "NVX53", {0x25, 0x00, 0, 0, 0, 0, 0, 0x01}},
    {"NVX34P-0", "NVX34PRO", {0x14, 0x06, 0, 0, 0, 0, 0, 0x01}},
    {"NVX34S-0", "NVX34", {0x13, 0x02, 0, 0, 0, 0, 0, 0x01}},
    {"NVX57-0", "NVX57", {0x26, 0x04, 0, 0, 0, 0, 0, 0x01}},
    {"NVX59-0", "NVX59", {0x25, 0x02, 0, 0, 0, 0, 0, 0x01}},
    {"NVX31P-0", "NVX31PRO", {0x21, 0x05, 0, 0, 0, 0, 0, 0x01}},
    {"NVX64-0", "NVX64", {0x30, 0x03, 0, 0, 0, 0, 0, 0x01}},
    {"NVX66-0", "NVX66", {0x30, 0x08, 0, 0, 0, 0, 0, 0x01}},
    {"NVX68-0", "NVX68", {0x27, 0x01, 0, 0, 0, 0, 0, 0x01}},
    {"NVX73-0", "NVX73", {0x33, 0x02, 0, 0, 0, 0, 0, 0x01}},
    {"NVX75-0", "NVX75", {0x33, 0x04, 0, 0, 0, 0, 0, 0x01}},
    {"NVX78-0", "NVX78", {0x34, 0x01, 0, 0, 0, 0, 0, 0x01}},
    {"NVX79-0", "NVX79", {0x35, 0x00, 0, 0, 0, 0, 0, 0x01}},
    {"VIS5P-0", "VIS5P", {0x21, 0x07, 0, 0, 0, 0, 0, 0x01}},
    {"VIS3P-0", "VIS3P", {0x21, 0x06, 0, 0, 0, 0, 0, 0x01}},
    {"NVXW4-0", "NVXW4K", {0x40, 0x02, 0, 0, 0, 0, 0, 0x01}},
    {"KR770-0", "KR770", {0x34, 0x03, 0, 0, 0, 0, 0, 0x01}},
}};

// Position of a device name in kSimCameras; names are matched exactly.
constexpr std::optional<std::size_t> cameraIndex(std::string_view device) {
    for (std::size_t i = 0; i < kSimCameras.size(); ++i)
        if (device == kSimCameras[i].device) return i;
    return std::nullopt;
}

}  // namespace vesto::sim
