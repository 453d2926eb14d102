/*
 * Magnifies the square around the picked star, measures its brightness and half-maximum widths,
 * and draws the results. FocusAssistant runs the chain: magnifyStar makes a colour and a grey
 * view, MeasureStar fills App.StarProfile from the grey one, and nextPlotStep turns the figures
 * into plot points. App.StarProfile and App.FocusPlotColumn persist between calls, so a failed
 * width measurement leaves the previous widths in use. drawStarProfile draws from such a record
 * alone.
 */
#include "display/focus_assistant.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "display/palette.h"

namespace vesto {
namespace {

namespace sp = star_profile;

// Scalars are in blue, green, red order.
const cv::Scalar kRed(0, 0, 255);
const cv::Scalar kGreen(0, 128, 0);
const cv::Scalar kYellow(0, 255, 255);

// The profile's line stops this far down the canvas, however bright the star.
constexpr int kProfileFloor = 192;

// Keeps the low eight bits for the record: 200 stays 200, but 256 becomes 0.
std::uint8_t low8(int v) {
    return static_cast<std::uint8_t>(v & 0xFF);
}

// Steps from `from` along a line of values while they stay above the
// threshold; returns the first place at or below it, which may be one past
// either end.
template <typename At>
int walk(int from, int step, int length, int threshold, At at) {
    // The range is tested before at(i), so no value outside the line is read.
    int i = from;
    while (i >= 0 && i < length && at(i) > threshold) i += step;
    return i;
}

}  // namespace

// The root of the mean square of the two widths, cut to an integer. As 1.414 is just below the
// root of 2, equal widths survive the cut: 10 and 10 give 10.0015, thus 10. Widths 3 and 4 give
// 3.5, thus 3.
int fwhmFromWidths(int horizontal, int vertical) {
    // The constant of the original measurement, kept in extended precision.
    constexpr long double kScale = 1.0L / 1.414L;
    const long double sum = static_cast<long double>(horizontal) * horizontal +
                            static_cast<long double>(vertical) * vertical;
    return static_cast<int>(std::sqrt(sum) * kScale);
}

// Returns true only when edges and widths were written. After false, an unsuitable picture has
// left the record untouched, while a star cut off at the top or left has still updated the
// brightness, position and line values.
bool MeasureStar(const cv::Mat& grey, StarProfileRecord& record) {
    if (grey.empty() || grey.type() != CV_8UC1) return false;
    const int w = grey.cols, h = grey.rows;

    // The first maximum in row order.
    int lo = 256, hi = -1, px = 0, py = 0;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = grey.ptr<std::uint8_t>(y);
        for (int x = 0; x < w; ++x) {
            const int v = row[x];
            if (v < lo) lo = v;
            // Strictly greater, so a plateau of equal maxima keeps its first pixel.
            if (v > hi) {
                hi = v;
                px = x;
                py = y;
            }
        }
    }
    record[sp::Peak] = low8(hi);
    record[sp::Minimum] = low8(lo);
    record[sp::PeakIntensity] = low8(hi - lo);
    record[sp::PeakX] = low8(px);
    record[sp::PeakY] = low8(py);
    record[sp::Width] = low8(w);
    record[sp::Height] = low8(h);

    const std::uint8_t* peakRow = grey.ptr<std::uint8_t>(py);
    auto rowAt = [peakRow](int x) { return static_cast<int>(peakRow[x]); };
    auto columnAt = [&grey, px](int y) { return static_cast<int>(grey.ptr<std::uint8_t>(y)[px]); };
    // A view shorter than kLineLength leaves the rest of the stored line as it was.
    for (int x = 0; x < std::min<int>(w, sp::kLineLength); ++x)
        record[sp::Row + static_cast<std::size_t>(x)] = peakRow[x];
    for (int y = 0; y < std::min<int>(h, sp::kLineLength); ++y)
        record[sp::Column + static_cast<std::size_t>(y)] = grey.ptr<std::uint8_t>(y)[px];

    // Halfway between minimum and maximum, rounded down: 10 and 21 give 15. In a flat picture the
    // peak itself is not above the threshold, so the walks stop at once and the widths are 0.
    const int threshold = static_cast<int>(lo + (hi - lo) * 0.5);
    // A half-maximum region that runs off the top or the left edge has no
    // edge there: the widths keep the last star's values.
    const int top = walk(py, -1, h, threshold, columnAt);
    if (top < 0) return false;
    // Running off the bottom gives h, which is accepted as the edge; the right side does the same
    // with w.
    const int bottom = walk(py, 1, h, threshold, columnAt);
    const int left = walk(px, -1, w, threshold, rowAt);
    if (left < 0) return false;
    const int right = walk(px, 1, w, threshold, rowAt);

    // Both ends lie just outside the bright run: pixels 98 to 102 above the threshold give left
    // 97, right 103 and width 6.
    const int horizontal = right - left, vertical = bottom - top;
    record[sp::Left] = low8(left);
    record[sp::Right] = low8(right);
    record[sp::Top] = low8(top);
    record[sp::Bottom] = low8(bottom);
    record[sp::HorizontalWidth] = low8(horizontal);
    record[sp::VerticalWidth] = low8(vertical);
    // Computed from the full widths, not from the bytes stored above.
    record[sp::Fwhm] = low8(fwhmFromWidths(horizontal, vertical));
    return true;
}

MagnifiedStar magnifyStar(const cv::Mat& window, cv::Point pick, bool nearest) {
    MagnifiedStar m;
    // Near a border the square is cut to the window, and the smaller piece is still stretched to
    // the full view, so its magnification is higher. A pick wholly outside gives an empty square
    // and empty pictures.
    m.square =
        cv::Rect(pick.x - kStarSquare / 2, pick.y - kStarSquare / 2, kStarSquare, kStarSquare) &
        cv::Rect(0, 0, window.cols, window.rows);
    if (m.square.empty()) return m;
    const int interpolation = nearest ? cv::INTER_NEAREST : cv::INTER_LINEAR;
    if (window.channels() == 1) {
        cv::resize(window(m.square), m.grey, cv::Size(kStarView, kStarView), 0, 0, interpolation);
        cv::cvtColor(m.grey, m.colour, cv::COLOR_GRAY2BGR);
        return m;
    }
    cv::resize(window(m.square), m.colour, cv::Size(kStarView, kStarView), 0, 0, interpolation);
    // The weights of the red-first conversion, applied to the stored order.
    cv::cvtColor(m.colour, m.grey, cv::COLOR_RGB2GRAY);
    return m;
}

// The points use the column before it advances. The y axis runs down, so larger values plot
// higher: a peak intensity of 255 lands at 0 and one of 55 at 100. After the last column the next
// step starts at 0, and wrapped reports it.
FocusPlotStep nextPlotStep(std::int32_t& column, int fwhm, int peakIntensity) {
    FocusPlotStep step;
    step.fwhm = cv::Point(column, kPlotHeight - fwhm);
    step.peak = cv::Point(column, (255 - peakIntensity) / 2);
    ++column;
    if (column > kPlotLastColumn) {
        column = 0;
        step.wrapped = true;
    }
    return step;
}

FocusAssistantView FocusAssistant(const cv::Mat& window) {
    // The raised pick is stored back, so App holds the position actually used.
    App.FocusPickX = std::max(App.FocusPickX, kPickMinimum);
    App.FocusPickY = std::max(App.FocusPickY, kPickMinimum);
    MagnifiedStar m =
        magnifyStar(window, cv::Point(App.FocusPickX, App.FocusPickY), App.FocusNearest == 1);
    if (m.colour.empty()) {
        // Nothing of the window around the pick: a dark view is measured.
        m.colour = cv::Mat::zeros(kStarView, kStarView, CV_8UC3);
        m.grey = cv::Mat::zeros(kStarView, kStarView, CV_8UC1);
    }

    FocusAssistantView view;
    view.square = m.square;
    // Measured before the palette and the circle change the colour view; the figures come from the
    // grey one.
    view.widthsMeasured = MeasureStar(m.grey, App.StarProfile);
    ApplyPalette(m.colour, m.colour, App.StarPalette);
    view.fwhm = App.StarProfile[sp::Fwhm];
    view.peakIntensity = App.StarProfile[sp::PeakIntensity];
    // Each call uses up one plot column, even when the widths are the previous star's.
    view.plot = nextPlotStep(App.FocusPlotColumn, view.fwhm, view.peakIntensity);
    cv::circle(m.colour, cv::Point(App.StarProfile[sp::PeakX], App.StarProfile[sp::PeakY]), 5, kRed,
               1, cv::LINE_8);
    view.star = m.colour;
    return view;
}

// Values are used directly as y, so brighter pixels lie lower on the canvas: a value of 100 is
// drawn at y 100, and one of 250 stops at 192.
void drawStarProfile(cv::Mat& canvas, const StarProfileRecord& record) {
    if (canvas.empty()) return;
    canvas.setTo(cv::Scalar::all(0));
    // The frame of a 200 x 200 box; the canvas shows what lies on it.
    cv::rectangle(canvas, cv::Point(0, 0), cv::Point(kStarView - 1, kStarView - 1), kGreen, 1,
                  cv::LINE_8);
    std::vector<cv::Point> line;
    line.reserve(kStarView + 1);
    // The line starts in the corner, which is the extra point in the reserve.
    line.emplace_back(0, 0);
    for (int i = 0; i < kStarView; ++i)
        line.emplace_back(
            i, std::min<int>(record[sp::Row + static_cast<std::size_t>(i)], kProfileFloor));
    cv::polylines(canvas, line, false, kGreen, 1, cv::LINE_8);

    const int minimum = record[sp::Minimum];
    cv::line(canvas, {0, minimum}, {kStarView, minimum}, kRed, 1, cv::LINE_8);
    const int peakX = record[sp::PeakX];
    cv::line(canvas, {peakX, 0}, {peakX, kProfileFloor}, kYellow, 1, cv::LINE_8);
    // After a failed width measurement these are still the previous star's edges.
    for (std::size_t edge : {sp::Left, sp::Right}) {
        const int x = record[edge];
        cv::line(canvas, {x, 0}, {x, kProfileFloor}, kRed, 1, cv::LINE_8);
    }
}

// Whole names are compared, so "NVX42L" does not match "NVX42" and gets Strip, as does an empty
// name.
FocusWindowKind focusRenderForModel(std::string_view modelName) {
    if (modelName == "NVX42" || modelName == "NVX42PRO") return FocusWindowKind::StripBayer;
    if (modelName == "NVX34" || modelName == "NVX34PRO") return FocusWindowKind::Rows;
    return FocusWindowKind::Strip;
}

}  // namespace vesto
