#pragma once
// The camera a command without windows drives: a simulated model through the
// exposure engine, or a camera behind an INDI server. Both take a frame of a
// mode into that mode's buffer, commit it with its header values and hand it
// off through the same ExposureHost, so a command keeps one loop, one writer
// and one set of progress lines whatever the camera. Both read the same
// application state: App.BinMode for a Capture frame, App.FocusCenterX/Y
// for the Focus strip.
#include <string>

#include "acquisition/exposure_cycle.h"
#include "app/model_table.h"
#include "automation/filter_wheel.h"
#include "automation/plan_table.h"

namespace vesto {

class HeadlessCamera {
public:
    virtual ~HeadlessCamera() = default;
    // One frame of `mode` (Preview, Focus or Capture). Returns "" when the
    // routine ran to its end (whether a frame was handed off the host saw),
    // or the one-line reason there is no frame. A frame the host abandons
    // ends without a hand-off and without a reason.
    virtual std::string expose(ExposureMode mode, ExposureHost& host) = 0;
    // The bins a Capture frame can have.
    virtual OfferedBins offeredBins() const = 0;
    // Turns the filter wheel to `slot` (0 for the first filter) and waits
    // until it is there. "" or the one-line reason it did not get there.
    virtual std::string moveWheel(std::uint8_t slot, WheelHost& host) = 0;
};

// A simulated (or real, through the maker's driver) model, chosen and open.
class ModelCamera final : public HeadlessCamera {
public:
    explicit ModelCamera(const ModelEntry& model) : model_(model) {}
    std::string expose(ExposureMode mode, ExposureHost& host) override;
    OfferedBins offeredBins() const override;
    // The camera's own wheel, when the model drives one: no answer comes back.
    std::string moveWheel(std::uint8_t slot, WheelHost& host) override;

private:
    const ModelEntry& model_;
};

}  // namespace vesto
