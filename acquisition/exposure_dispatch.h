#pragma once
// Which routine a mode button runs for the selected model. Each button tests
// the model names in its own order and runs the routine of the name that
// matches; a name that matches none runs nothing.
#include <optional>
#include <span>
#include <string_view>

#include "acquisition/exposure_cycle.h"

namespace vesto {

struct DispatchRow {
    std::string_view modelName;
    CameraFamily family;
};

// The names in the order the Preview, Capture and Focus buttons test them;
// Live Preview tests the Preview names, Live Focus its own.
std::span<const DispatchRow> dispatchTable(ExposureMode mode);
std::optional<CameraFamily> dispatchFamily(std::string_view modelName, ExposureMode mode);

// Runs the routine for the model (exact, case-sensitive name). False when no
// name matched.
bool dispatchExposure(std::string_view modelName, ExposureMode mode, ExposureHost& host);

}  // namespace vesto
