#pragma once
// What the simulated cameras are told from outside: which of them are
// plugged in, their camera codes, the frame seed and the USB transfer rate.
// The environment gives the start values:
//   VESTO_SIM_CAMERAS      comma-separated device names, "all" or "none" (default all)
//   VESTO_SIM_CODE_<name>  eight hex bytes for that camera's code, e.g. 23,07,0,0,0,0,0,01;
//                          <name> is the device name with "_" for "-" (NVX42S_0), as a
//                          shell can set it; the name as it stands (NVX42S-0) is read
//                          when that is not set
//   VESTO_SIM_SEED         unsigned seed of the frame content (default 1)
//   VESTO_SIM_RATE_MBPS    transfer rate in megabytes per second (default 20, 0.001 to 1e6)
#include <bitset>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/camera_models.h"

namespace vesto::sim {

inline constexpr std::uint64_t kDefaultSeed = 1;
inline constexpr double kDefaultRateMBps = 20.0;
inline constexpr double kMinRateMBps = 0.001;
inline constexpr double kMaxRateMBps = 1e6;

using ConnectionSet = std::bitset<kCameraCount>;

struct SimConfig {
    ConnectionSet connected = ConnectionSet().set();
    std::array<CameraCode, kCameraCount> codes = defaultCodes();
    std::uint64_t seed = kDefaultSeed;
    double rateMBps = kDefaultRateMBps;
    // Extra time a camera reports busy after reading its sensor out, as a
    // camera that is still moving the frame into its memory does.
    std::uint32_t busyHoldMs = 0;

    static std::array<CameraCode, kCameraCount> defaultCodes();
};

struct CameraList {
    ConnectionSet connected;
    std::vector<std::string> unknown;  // names that are no simulated camera
};

// "all", "none" (either alone, any case) or device names separated by commas;
// blanks around names are ignored, an empty text connects nothing.
CameraList parseCameraList(std::string_view text);
// Exactly eight comma-separated hex bytes (one or two digits, optional 0x).
std::optional<CameraCode> parseCameraCode(std::string_view text);
// A decimal number from kMinRateMBps to kMaxRateMBps.
std::optional<double> parseRate(std::string_view text);
// An unsigned decimal integer.
std::optional<std::uint64_t> parseSeed(std::string_view text);

// "VESTO_SIM_CODE_NVX42S_0" for "NVX42S-0": every character that cannot
// stand in a shell variable's name becomes "_".
std::string cameraCodeVariable(std::string_view device);

// Reads the variables above. Each value that cannot be used keeps its
// default and costs one line on `warnings`.
SimConfig configFromEnvironment(std::ostream& warnings);

}  // namespace vesto::sim
