#pragma once
// The per-sample work of every rendering: one table lookup per sample. Shared
// by the Capture, Preview and Focus renderings.
#include <cstdint>
#include <opencv2/core.hpp>

#include "display/frame.h"

namespace vesto {

// grey (made 8-bit, 1 channel, width x height unless it already is) gets
// lut[sample] at each place.
void stretchToGrey(const std::uint8_t* samples, int width, int height, const StretchTable& lut,
                   cv::Mat& grey);

// bgr (made 8-bit, 3 channels, width x height unless it already is) gets
// lut[sample] in all three channels: the grey picture without a second pass.
void stretchToBgr(const std::uint8_t* samples, int width, int height, const StretchTable& lut,
                  cv::Mat& bgr);

}  // namespace vesto
