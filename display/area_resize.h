#pragma once
// Area interpolation for large reductions (a whole frame to its thumbnail):
// every destination pixel is the mean of the source area it covers, partly
// covered pixels counting by the part covered. The same rule as OpenCV's
// INTER_AREA, but summing whole rows first, which runs several times faster
// than OpenCV's general path for a non-integer ratio.
#include <opencv2/core.hpp>

namespace vesto {

// src: 8-bit, any number of channels. dst is made size x src's type. When the
// size is not smaller than src in both directions, cv::resize does the work.
void resizeArea(const cv::Mat& src, cv::Mat& dst, cv::Size size);

}  // namespace vesto
