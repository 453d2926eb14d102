#pragma once
// Noise figures printed into the Capture picture: nine sample boxes spread
// over the frame and the overscan box, each with its standard deviation,
// mean, maximum and minimum.
#include <array>
#include <cstdint>
#include <opencv2/core.hpp>
#include <optional>

#include "app/app_state.h"
#include "display/overscan.h"
#include "display/statistics.h"

namespace vesto {

// Box i covers column factor q = 1, 4, 7 (i / 3) and row factor r = 1, 4, 7
// (i % 3): x = width q / 9, y = height r / 9, width / 9 by height / 9.
cv::Rect noiseBox(int width, int height, int index);

struct NoiseAnalysisResult {
    FrameFit fit = FrameFit::Fits;  // TooLarge: nothing measured or drawn
    std::array<RegionStats, 9> boxes;
    std::optional<RegionStats> overscan;  // empty when there was no overscan rectangle
    OverscanMeasure overscanLevel;        // the overscan box's mean, truncated
};

// Measures the frame and draws the red boxes with their figures and the green
// overscan box (labelled 150 pixels to its left) into picture (8-bit, 3
// channels, the frame's size). A frame that does not fit the samples' buffer
// is neither measured nor marked.
NoiseAnalysisResult noiseAnalysis(SampleBytes samples, int width, int height, cv::Mat& picture,
                                  std::optional<cv::Rect> overscanRect,
                                  const OverlayFontRecord& font);

}  // namespace vesto
