/*
 * Measures nine boxes and an optional overscan rectangle in the raw samples and prints the figures
 * into the picture. noiseAnalysis takes each box from noiseBox, passes it to RegionStatistics,
 * then draws its outline and figures. Since measuring reads the samples and drawing writes to the
 * picture, the marks do not enter the figures.
 */
#include "display/noise_analysis.h"

#include <opencv2/imgproc.hpp>
#include <string>

#include "display/overlay_text.h"

namespace vesto {
namespace {

const cv::Scalar kRed(0, 0, 255);
const cv::Scalar kGreen(0, 255, 0);

// The four figures, one per line, 20, 35, 50 and 65 pixels below baseY.
void drawFigures(cv::Mat& picture, const RegionStats& s, int x, int baseY, const cv::Scalar& colour,
                 const OverlayFontRecord& font) {
    const struct {
        const char* label;
        double value;
        int dy;
    } lines[] = {
        {"STD:", s.stdDev, 20}, {"RMS:", s.mean, 35}, {"MAX:", s.max, 50}, {"MIN:", s.min, 65}};
    for (const auto& line : lines)
        drawOverlayText(picture, std::string(line.label) + formatTenths(line.value),
                        {x, baseY + line.dy}, colour, font);
}

// The second corner is drawn too, so the outline runs one pixel past the measured columns and rows
// on the right and bottom.
void drawBox(cv::Mat& picture, const cv::Rect& r, const cv::Scalar& colour) {
    cv::rectangle(picture, cv::Point(r.x, r.y), cv::Point(r.x + r.width, r.y + r.height), colour, 1,
                  cv::LINE_8);
}

}  // namespace

// Index runs 0 to 8, down each column first. In a 900 x 900 frame, index 5 has q = 4 and r = 7: a
// 100 x 100 box at (400, 700).
cv::Rect noiseBox(int width, int height, int index) {
    const int q = 1 + 3 * (index / 3);
    const int r = 1 + 3 * (index % 3);
    return {width * q / 9, height * r / 9, width / 9, height / 9};
}

NoiseAnalysisResult noiseAnalysis(SampleBytes samples, int width, int height, cv::Mat& picture,
                                  std::optional<cv::Rect> overscanRect,
                                  const OverlayFontRecord& font) {
    NoiseAnalysisResult result;
    result.fit = frameFit(samples, width, height);
    if (result.fit != FrameFit::Fits) {
        // Set explicitly, because a default OverscanMeasure would report NoRectangle.
        result.overscanLevel = {OverscanOutcome::FrameTooLarge, 0};
        return result;
    }
    for (int i = 0; i < 9; ++i) {
        const cv::Rect box = noiseBox(width, height, i);
        const RegionStats stats = RegionStatistics(samples, width, height, box);
        result.boxes[static_cast<std::size_t>(i)] = stats;
        drawBox(picture, box, kRed);
        drawFigures(picture, stats, box.x, box.y + box.height, kRed, font);
    }
    if (overscanRect) {
        const cv::Rect& r = *overscanRect;
        const RegionStats stats = RegionStatistics(samples, width, height, r);
        result.overscan = stats;
        drawBox(picture, r, kGreen);
        drawOverlayText(picture, "OverScan Area", {r.x - 150, r.y + 5}, kGreen, font);
        // Based on the box's top edge, so the figures line up under the caption.
        drawFigures(picture, stats, r.x - 150, r.y, kGreen, font);
    }
    // Called without a rectangle too: the outcome is then NoRectangle.
    result.overscanLevel = measureOverscan(samples, width, height, overscanRect);
    return result;
}

}  // namespace vesto
