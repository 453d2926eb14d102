#pragma once
// The Capture-mode rendering: the frame stretched to grey, demosaicked for
// colour sensors at bin 1, with the optional noise figures and image-area
// box, and the whole-frame thumbnail taken from the finished picture.
#include <cstdint>
#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "display/frame.h"
#include "display/noise_analysis.h"

namespace vesto {

// The colour conversion of a model's sensor: Bayer GR for the NVX42L and the
// NVX45, GB for the NVX57, BG for every other model (OpenCV's names).
int bayerCodeForModel(std::string_view modelName);

struct CaptureRenderOptions {
    bool colorCamera = false;  // "Color Camera" ticked
    int binMode = 1;           // colour only at bin 1
    int bayerCode = 0;         // from bayerCodeForModel
    bool noiseAnalysis = false;
    std::optional<cv::Rect> overscanRect;  // the noise analysis's overscan box
    bool imageAreaBox = false;             // "Ignore Overscan Area" ticked
    cv::Rect imageArea;
    OverlayFontRecord font;
};

struct CaptureRenderResult {
    FrameFit fit = FrameFit::Fits;
    std::optional<NoiseAnalysisResult> noise;  // present when the noise analysis ran
    // The frame's histogram, when the rendering counted it on its way over
    // the samples (a plain grey picture); the same bins countHistogram gives.
    std::optional<HistogramBins> histogram;
};

// Renders the frame 1:1 into picture (made 8-bit, 3 channels, width x height
// unless it already is, so a region of a larger bitmap is drawn in place) and
// resizes the finished picture into thumb (196 x 128) with area interpolation.
// A frame that does not fit the samples' buffer gives a black picture and
// thumbnail.
CaptureRenderResult renderCaptureFrame(SampleBytes samples, int width, int height,
                                       const StretchTable& lut, const CaptureRenderOptions& options,
                                       cv::Mat& picture, cv::Mat& thumb);

// The status-bar text for the rendered size: "X=<width> Y=<height>".
std::string frameSizeText(int width, int height);

}  // namespace vesto
