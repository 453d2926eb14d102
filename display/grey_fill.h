#pragma once
// The per-sample work of every rendering: one table lookup per sample. Shared
// by the Capture, Preview and Focus renderings; a large frame is stretched on
// both cores, each taking half of the rows.
#include <cstdint>
#include <opencv2/core.hpp>

#include "display/frame.h"

namespace vesto {

// A frame that does not fit its buffer is shown black: picture made width x
// height of `type` (when the size is not negative) and cleared.
FrameFit blackPicture(cv::Mat& picture, int width, int height, int type);

// grey (made 8-bit, 1 channel, width x height unless it already is) gets
// lut[sample] at each place. A frame that does not fit the samples' buffer
// leaves grey black.
FrameFit stretchToGrey(SampleBytes samples, int width, int height, const StretchTable& lut,
                       cv::Mat& grey);

// bgr (made 8-bit, 3 channels, width x height unless it already is) gets
// lut[sample] in all three channels: the grey picture without a second pass.
// A frame that does not fit leaves bgr black.
FrameFit stretchToBgr(SampleBytes samples, int width, int height, const StretchTable& lut,
                      cv::Mat& bgr);

// n samples (low byte first) of one row to n grey values, and at the same
// time to n pixels with the grey value in all three channels.
void greyAndBgrRow(const std::uint8_t* src, std::uint8_t* grey, std::uint8_t* bgr, int n,
                   const std::uint8_t* lut);

}  // namespace vesto
