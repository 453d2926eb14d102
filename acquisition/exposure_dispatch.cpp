/*
 * Turns a model name into a camera family and runs that family's routine. dispatchTable chooses
 * the list for the mode, dispatchFamily searches it, and dispatchExposure passes the result to
 * runExposureRoutine. Several names can share one family, and from there on only the family
 * decides how the frame is taken.
 */
#include "acquisition/exposure_dispatch.h"

namespace vesto {
namespace {

using F = CameraFamily;

// clang-format off
constexpr DispatchRow kPreviewDispatch[] = {
    {"NVX31", F::NVX31}, {"NVX34PRO", F::NVX34}, {"NVX34", F::NVX34}, {"NVX37", F::NVX37},
    {"NVX42PRO", F::NVX42}, {"NVX42", F::NVX42}, {"NVX42L", F::NVX42L}, {"NVX45", F::NVX45},
    {"NVX45L", F::NVX45L}, {"NVX53", F::NVX53}, {"NVX57", F::NVX57}, {"NVX59", F::NVX59},
    {"VIS5P", F::VIS5P}, {"VIS3P", F::VIS5P}, {"NVX31PRO", F::VIS5P}, {"NVX31E", F::VIS5P},
    {"NVX64", F::NVX64}, {"NVX66", F::NVX66}, {"NVX73", F::NVX73}, {"NVX75", F::NVX75},
    {"NVX78", F::NVX78}, {"KR770", F::NVX78}, {"NVX79", F::NVX79},
};

// The only table with NVX68 and NVXW4K; in the other modes those names match nothing.
constexpr DispatchRow kCaptureDispatch[] = {
    {"NVX31", F::NVX31}, {"NVX42L", F::NVX42L}, {"NVX64", F::NVX64}, {"NVX59", F::NVX59},
    {"NVX66", F::NVX66}, {"NVX53", F::NVX53}, {"NVX45", F::NVX45}, {"NVX37", F::NVX37},
    {"NVX45L", F::NVX45L}, {"NVX57", F::NVX57}, {"NVX68", F::NVX68}, {"NVXW4K", F::NVXW4K},
    {"NVX73", F::NVX73}, {"NVX75", F::NVX75}, {"NVX78", F::NVX78}, {"KR770", F::NVX78},
    {"NVX79", F::NVX79}, {"NVX34PRO", F::NVX34}, {"NVX34", F::NVX34}, {"NVX42PRO", F::NVX42},
    {"NVX42", F::NVX42}, {"VIS5P", F::VIS5P}, {"VIS3P", F::VIS5P}, {"NVX31PRO", F::VIS5P},
    {"NVX31E", F::VIS5P},
};

// As in the other tables, KR770 runs the NVX78 routine, and VIS3P and NVX31PRO run the VIS5P one.
constexpr DispatchRow kFocusDispatch[] = {
    {"NVX31", F::NVX31}, {"NVX34PRO", F::NVX34}, {"NVX34", F::NVX34}, {"NVX37", F::NVX37},
    {"NVX42PRO", F::NVX42}, {"NVX42", F::NVX42}, {"NVX42L", F::NVX42L}, {"NVX45", F::NVX45},
    {"NVX45L", F::NVX45L}, {"NVX53", F::NVX53}, {"NVX57", F::NVX57}, {"NVX59", F::NVX59},
    {"NVX64", F::NVX64}, {"NVX66", F::NVX66}, {"NVX73", F::NVX73}, {"NVX75", F::NVX75},
    {"NVX78", F::NVX78}, {"KR770", F::NVX78}, {"NVX79", F::NVX79},
    {"VIS5P", F::VIS5P}, {"VIS3P", F::VIS5P}, {"NVX31PRO", F::VIS5P}, {"NVX31E", F::VIS5P},
};

// Live Focus has its own order, and neither the NVX31E nor the NVX73 has a
// Live Focus routine.
constexpr DispatchRow kLiveFocusDispatch[] = {
    {"NVX31", F::NVX31}, {"NVX37", F::NVX37}, {"NVX42L", F::NVX42L}, {"NVX45", F::NVX45},
    {"NVX45L", F::NVX45L}, {"NVX53", F::NVX53}, {"NVX57", F::NVX57}, {"NVX59", F::NVX59},
    {"NVX64", F::NVX64}, {"NVX66", F::NVX66}, {"NVX75", F::NVX75}, {"NVX78", F::NVX78},
    {"KR770", F::NVX78}, {"NVX79", F::NVX79}, {"NVX34", F::NVX34}, {"NVX34PRO", F::NVX34},
    {"NVX42", F::NVX42}, {"NVX42PRO", F::NVX42}, {"VIS5P", F::VIS5P}, {"VIS3P", F::VIS5P},
    {"NVX31PRO", F::VIS5P},
};
// clang-format on

}  // namespace

// The spans point at constant tables that live as long as the program, so callers may keep them.
// Focus leaves the switch and takes the return at the end.
std::span<const DispatchRow> dispatchTable(ExposureMode mode) {
    switch (mode) {
        case ExposureMode::Preview:
        case ExposureMode::LivePreview:
            return kPreviewDispatch;
        case ExposureMode::Capture:
            return kCaptureDispatch;
        case ExposureMode::LiveFocus:
            return kLiveFocusDispatch;
        case ExposureMode::Focus:
            break;
    }
    return kFocusDispatch;
}

// Compares whole names, so NVX34 does not catch NVX34PRO whichever comes first. No name occurs
// twice within a table, so the order does not change the result.
std::optional<CameraFamily> dispatchFamily(std::string_view modelName, ExposureMode mode) {
    for (const DispatchRow& row : dispatchTable(mode))
        if (row.modelName == modelName) return row.family;
    return std::nullopt;
}

// Also false when a name matches but runExposureRoutine declines: Live Preview finds a family
// here, yet that function runs only the three single-shot modes.
bool dispatchExposure(std::string_view modelName, ExposureMode mode, ExposureHost& host) {
    const std::optional<CameraFamily> family = dispatchFamily(modelName, mode);
    return family && runExposureRoutine(*family, mode, host);
}

}  // namespace vesto
