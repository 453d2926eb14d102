#pragma once
// The Preview-mode rendering: the frame stretched to grey at 1:1, the
// thumbnail taken before any overlay, then the focus-area box and the optional
// guides drawn on top.
#include <cstdint>
#include <opencv2/core.hpp>

#include "app/app_state.h"
#include "display/frame.h"

namespace vesto {

struct PreviewOverlay {
    int areaWidth = 200, areaHeight = 100;  // the focus area
    int centerX = 0, centerY = 0;
    bool cross = false;    // green cross through the frame centre
    bool grid = false;     // green lines at the quarters of the frame
    bool circles = false;  // three circles around the frame centre
    OverlayFontRecord font;
};

// The red focus-area box with its small centre cross and its "Focus Area"
// label, and the guides switched on, drawn into picture (W x H = its size).
void drawPreviewOverlays(cv::Mat& picture, const PreviewOverlay& overlay);

// Renders the frame into picture (made 8-bit, 3 channels, width x height
// unless it already is), resizes it into thumb (196 x 128) with bilinear
// interpolation, then draws the overlays. A frame that does not fit the
// samples' buffer gives a black picture and thumbnail, without overlays.
FrameFit renderPreviewFrame(SampleBytes samples, int width, int height, const StretchTable& lut,
                            const PreviewOverlay& overlay, cv::Mat& picture, cv::Mat& thumb);

}  // namespace vesto
