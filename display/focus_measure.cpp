/*
 * Measures one star in a raw focus frame and formats the result. measureFocusStar lets
 * findStarNear settle which star is meant, takes the HFD on the samples themselves, then the FWHM
 * through assistantFwhm, which rebuilds the small magnified picture the focus assistant works on.
 * The two figures are independent, so either can be empty while the other is reported.
 * focusCentreInFrame and focusStarLine read no samples: one maps a centre into frame coordinates,
 * the other turns a report into text.
 */
#include "display/focus_measure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <opencv2/imgproc.hpp>

#include "display/focus_assistant.h"
#include "display/grey_fill.h"
#include "display/stretch.h"

namespace vesto {
namespace {

// The format must take exactly one double; text beyond 31 characters is cut.
std::string figure(const char* format, std::optional<double> value) {
    if (!value) return "-";
    char text[32];
    std::snprintf(text, sizeof text, format, *value);
    return text;
}

}  // namespace

std::optional<double> assistantFwhm(std::span<const std::uint8_t> frame, int width, int height,
                                    cv::Point star, bool bayer) {
    // Tested before the clamps below, whose upper bound would otherwise drop under 0: a width of
    // 30 gives -10.
    if (width < kStarSquare || height < kStarSquare ||
        frame.size() < starFrameRequiredBytes(width, height))
        return std::nullopt;
    // Near an edge the star sits off the square's middle: in a frame 800 wide, x = 795 starts the
    // square at 760, not 775.
    int x0 = std::clamp(star.x - kStarSquare / 2, 0, width - kStarSquare);
    int y0 = std::clamp(star.y - kStarSquare / 2, 0, height - kStarSquare);
    if (bayer) {
        // Rounding down cannot push the square out of the frame: 33 becomes 32.
        x0 &= ~1;
        y0 &= ~1;
    }
    const cv::Mat samples = frameMat(frame, width, height);
    const cv::Mat square = samples(cv::Rect(x0, y0, kStarSquare, kStarSquare));
    double lo = 0, hi = 0;
    cv::minMaxLoc(square, &lo, &hi);
    // A flat square has no star and leaves the stretch no range.
    if (hi <= lo) return std::nullopt;

    StretchTable lut{};
    buildStretchLut(lut, static_cast<std::uint16_t>(hi), static_cast<std::uint16_t>(lo));
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 2;
    cv::Mat grey;
    // Whole rows are stretched from row y0 on, so row 0 of grey is frame row y0; only the columns
    // still need cutting, at x0.
    stretchToGrey(frame.subspan(static_cast<std::size_t>(y0) * rowBytes), width, kStarSquare, lut,
                  grey);
    cv::Mat colour;
    cv::cvtColor(grey(cv::Rect(x0, 0, kStarSquare, kStarSquare)), colour,
                 bayer ? cv::COLOR_BayerBG2BGR : cv::COLOR_GRAY2BGR);
    const MagnifiedStar m =
        magnifyStar(colour, cv::Point(kStarSquare / 2, kStarSquare / 2), /*nearest=*/false);
    StarProfileRecord record{};
    // A false return leaves the FWHM element at its initial 0, which must not pass for a width.
    if (!MeasureStar(m.grey, record)) return std::nullopt;
    // The floating-point division keeps fifths of a pixel: 23 in the view is 4.6 in the frame.
    return record[star_profile::Fwhm] / static_cast<double>(kStarMagnification);
}

FocusStarReport measureFocusStar(std::span<const std::uint8_t> frame, int width, int height,
                                 cv::Point point, int radius, bool bayer) {
    FocusStarReport report;
    const StarSearch found = findStarNear(frame, width, height, point, radius);
    report.status = found.status;
    report.message = found.message;
    if (found.status != StarMeasureStatus::Measured) return report;

    const StarHfd hfd = measureStarHfd(frame, width, height, cv::Rect(found.peak, cv::Size(1, 1)));
    report.x = found.peak.x;
    report.y = found.peak.y;
    report.background = found.background;
    cv::Point centre = found.peak;
    if (hfd.status == StarMeasureStatus::Measured) {
        report.x = hfd.x;
        report.y = hfd.y;
        report.hfd = hfd.hfd;
        report.peak = hfd.peak;
        report.background = hfd.background;
        // The FWHM square follows the HFD's centre when there is one, rounded to the nearest pixel
        // (101.6 gives 102), and the search's peak otherwise.
        centre = {static_cast<int>(std::lround(hfd.x)), static_cast<int>(std::lround(hfd.y))};
    } else {
        report.peak = static_cast<std::uint16_t>(reinterpret_cast<const std::uint16_t*>(
            frame.data())[static_cast<std::size_t>(found.peak.y) * width + found.peak.x]);
    }
    report.fwhm = assistantFwhm(frame, width, height, centre, bayer);
    return report;
}

cv::Point focusCentreInFrame(FocusWindowKind kind, std::string_view modelName, int centerX,
                             int centerY, int width, int height) {
    cv::Point p;
    switch (kind) {
        case FocusWindowKind::Rows:
            // The row is clamped before doubling, so centerY 30 becomes 50 and lands on frame row
            // 100.
            p = {centerX * 2, std::clamp(centerY, kRowsCenterMin, kRowsCenterMax) * 2};
            break;
        case FocusWindowKind::StripBayer:
            p = {centerX * 4, height / 2};
            break;
        case FocusWindowKind::Strip:
            p = {centerX * focusWindowScale(modelName), height / 2};
            break;
    }
    // The inner max keeps the range valid for an empty frame, which gives 0.
    return {std::clamp(p.x, 0, std::max(0, width - 1)),
            std::clamp(p.y, 0, std::max(0, height - 1))};
}

std::string focusStarLine(const FocusStarReport& r) {
    char head[64];
    std::snprintf(head, sizeof head, "x=%.1f y=%.1f", r.x, r.y);
    char tail[64];
    std::snprintf(tail, sizeof tail, " peak=%u background=%.1f", static_cast<unsigned>(r.peak),
                  r.background);
    return std::string(head) + " fwhm=" + figure("%.1f", r.fwhm) + " hfd=" + figure("%.2f", r.hfd) +
           tail;
}

}  // namespace vesto
