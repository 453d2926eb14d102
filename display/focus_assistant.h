#pragma once
// The focus assistant: the star clicked in the 800 x 200 focus window is
// magnified five times, its width at half maximum is measured along the row
// and the column through its brightest pixel, and every focus frame adds one
// point to the running FWHM and peak plots. Everything here is pictures and
// numbers; the window draws the plot lines and shows the results.
#include <array>
#include <cstddef>
#include <cstdint>
#include <opencv2/core.hpp>
#include <string_view>

#include "app/app_state.h"
#include "display/focus_render.h"

namespace vesto {

// The square around the pick, in window pixels, and the view it is magnified into.
inline constexpr int kStarSquare = 40;
inline constexpr int kStarView = 200;
inline constexpr int kStarMagnification = kStarView / kStarSquare;
// A pick closer to the window's top or left edge is moved this far in.
inline constexpr int kPickMinimum = 20;

// The running plots: 300 x 128 pictures; a point per frame at columns 0 ... 300.
inline constexpr int kPlotWidth = 300;
inline constexpr int kPlotHeight = 128;
inline constexpr int kPlotLastColumn = 300;

// What each byte of the star record holds (App.StarProfile). Values above
// 255 keep their low 8 bits.
namespace star_profile {
inline constexpr std::size_t Peak = 0;
inline constexpr std::size_t Minimum = 1;
inline constexpr std::size_t PeakIntensity = 2;  // peak - minimum
inline constexpr std::size_t PeakX = 3;
inline constexpr std::size_t PeakY = 4;
inline constexpr std::size_t Left = 5;  // edges at half maximum
inline constexpr std::size_t Right = 6;
inline constexpr std::size_t Top = 7;
inline constexpr std::size_t Bottom = 8;
inline constexpr std::size_t HorizontalWidth = 9;  // right - left
inline constexpr std::size_t VerticalWidth = 10;   // bottom - top
inline constexpr std::size_t Fwhm = 11;
inline constexpr std::size_t Width = 12;  // of the measured picture
inline constexpr std::size_t Height = 13;
inline constexpr std::size_t Row = 14;       // the row through the peak, one value per column
inline constexpr std::size_t Column = 1014;  // the column through the peak, one value per row
inline constexpr std::size_t kLineLength = 1000;
}  // namespace star_profile

using StarProfileRecord = std::array<std::uint8_t, kStarProfileSize>;

// FWHM from the two widths: sqrt(h^2 + v^2) / 1.414, truncated. The divisor
// is 1.414 itself, not the square root of two, so widths 10 and 10 give 10.
int fwhmFromWidths(int horizontal, int vertical);

// Measures the star in an 8-bit grey picture into the record: peak, minimum,
// their difference and the peak's place (the first maximum in row order),
// the row and the column through it, then the edges where the values fall to
// half maximum or below. A star whose half-maximum region runs off the top or
// the left edge leaves the edges, widths and FWHM (elements 5 to 11) as they
// were; a run off the bottom or right edge stops one past the last pixel.
// Returns true when elements 5 to 11 were written.
bool MeasureStar(const cv::Mat& grey, StarProfileRecord& record);

// The square of the window around the pick (the part inside the window),
// magnified to 200 x 200: nearest neighbour or bilinear, then to grey with
// the weights 0.299, 0.587 and 0.114 on the first, second and third stored
// channel. An empty square gives empty pictures.
struct MagnifiedStar {
    cv::Rect square;  // in window pixels
    cv::Mat colour;   // 200 x 200, 3 channels
    cv::Mat grey;     // 200 x 200, 1 channel
};
MagnifiedStar magnifyStar(const cv::Mat& window, cv::Point pick, bool nearest);

// One frame's plot points: the FWHM plot's at (column, 128 - FWHM), the peak
// plot's at (column, (255 - peak intensity) / 2). The column then moves on;
// past 300 it starts again at 0 and both plots are cleared.
struct FocusPlotStep {
    cv::Point fwhm;
    cv::Point peak;
    bool wrapped = false;  // the plots are to be cleared after these points
};
FocusPlotStep nextPlotStep(std::int32_t& column, int fwhm, int peakIntensity);

struct FocusAssistantView {
    cv::Mat star;           // the coloured star with the red circle on its peak (Image4)
    int fwhm = 0;           // Label3, pixels of the magnified view
    int peakIntensity = 0;  // Label4
    FocusPlotStep plot;     // the two plot lines to draw
    bool widthsMeasured = false;
    cv::Rect square;  // the measured square, in window pixels
};

// The assistant on an 800 x 200 window (8-bit, 3 channels), on the state's
// FocusPickX/Y (raised to at least 20 first), FocusNearest, StarPalette,
// StarProfile and FocusPlotColumn.
FocusAssistantView FocusAssistant(const cv::Mat& window);

// The brightness profile through the star on a canvas (Image3 in Focus
// mode): a black field with a green frame, the row through the peak as a
// green line (brighter values lower down, at most 192), the minimum as a red
// line across, the peak's column in yellow and the two half-maximum edges in red.
void drawStarProfile(cv::Mat& canvas, const StarProfileRecord& record);

// The rendering the window uses outside the focus routines: the Bayer strip
// for the NVX42 and NVX42PRO, the rows for the NVX34 and NVX34PRO, the strip
// for every other model.
FocusWindowKind focusRenderForModel(std::string_view modelName);

}  // namespace vesto
