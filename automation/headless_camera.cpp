/*
 * Runs a frame or a wheel move through the shared exposure and wheel routines, and returns the
 * empty reason once they come back.
 */
#include "automation/headless_camera.h"

#include "acquisition/exposure_dispatch.h"
#include "app/app_state.h"
#include "automation/supervisor_tick.h"

namespace vesto {

std::string ModelCamera::expose(ExposureMode mode, ExposureHost& host) {
    App.ExposureBusy = 1;
    // The sensor as the exposure starts, for CCD-TEMP.
    readCoolerQuietly();
    dispatchExposure(model_.modelName, mode, host);
    App.ExposureBusy = 0;
    return {};
}

OfferedBins ModelCamera::offeredBins() const {
    OfferedBins offered{};
    // Bit i of the mask decides entry i, so a mask of 5 offers entries 0 and 2.
    for (std::size_t i = 0; i < offered.size(); ++i) offered[i] = ((model_.bins >> i) & 1u) != 0;
    return offered;
}

std::string ModelCamera::moveWheel(std::uint8_t slot, WheelHost& host) {
    MoveWheel(slot);
    WaitForWheel(host);
    return {};
}

}  // namespace vesto
