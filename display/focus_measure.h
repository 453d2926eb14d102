#pragma once
// What vesto-cli reports for a star, with the window's own measurements:
// the FWHM as the focus assistant gives it on the 200 x 200 magnified square
// (divided back to frame pixels) and the HFD on the frame's own samples.
#include <cstdint>
#include <opencv2/core.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "display/focus_render.h"
#include "display/star_measure.h"

namespace vesto {

struct FocusStarReport {
    StarMeasureStatus status = StarMeasureStatus::NoStar;
    std::string message;         // why, when nothing was measured
    double x = 0, y = 0;         // the star's centre, frame pixels
    std::optional<double> fwhm;  // frame pixels; empty when the assistant finds no width
    std::optional<double> hfd;   // frame pixels
    std::uint16_t peak = 0;      // brightest sample, counts
    double background = 0;       // sky level, counts
};

// The FWHM of the star whose brightest point is `star`: the 40 x 40 square
// around it (kept inside the frame) stretched between its darkest and its
// brightest sample, demosaicked like the colour strips when `bayer` is set
// (the square then starts on even coordinates, keeping the mosaic's phase),
// magnified bilinearly and measured. Empty when the frame is smaller than the
// square or the assistant finds no edge.
std::optional<double> assistantFwhm(std::span<const std::uint8_t> frame, int width, int height,
                                    cv::Point star, bool bayer);

// The star nearest `point` within `radius` pixels, measured.
FocusStarReport measureFocusStar(std::span<const std::uint8_t> frame, int width, int height,
                                 cv::Point point, int radius, bool bayer);

// Where the focus area's centre (Preview-frame pixels) falls in a focus
// frame shown with the given rendering: across, FocusCenterX times the
// strip's scale (focusWindowScale; 4 for the Bayer strip), down, the strip's
// middle row; in the full-frame rows of the NVX34 both are doubled, the row
// kept within the rows' window as ShowFocusRows keeps it. Kept in the frame.
cv::Point focusCentreInFrame(FocusWindowKind kind, std::string_view modelName, int centerX,
                             int centerY, int width, int height);

// "x=... y=... fwhm=... hfd=... peak=... background=..."; a figure that
// could not be measured shows as "-".
std::string focusStarLine(const FocusStarReport& report);

}  // namespace vesto
