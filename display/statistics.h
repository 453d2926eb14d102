#pragma once
// Mean, standard deviation, minimum and maximum over a rectangle of a frame.
#include <cstdint>
#include <opencv2/core.hpp>

#include "display/frame.h"

namespace vesto {

struct RegionStats {
    float stdDev = 0.0f;  // population form
    float mean = 0.0f;
    double max = 0.0;
    double min = 0.0;
    cv::Rect measured;  // the rectangle clipped to the frame; empty: nothing measured, all zero
    FrameFit fit = FrameFit::Fits;  // TooLarge: the frame does not fit; nothing measured
};

// The rectangle is clipped to the frame; a rectangle with no part inside it,
// or a frame that does not fit the samples' buffer, gives zeros and an empty
// measured area.
RegionStats RegionStatistics(SampleBytes samples, int width, int height, cv::Rect rect);

}  // namespace vesto
