#pragma once
// Mean, standard deviation, minimum and maximum over a rectangle of a frame.
#include <cstdint>
#include <opencv2/core.hpp>

namespace vesto {

struct RegionStats {
    float stdDev = 0.0f;  // population form
    float mean = 0.0f;
    double max = 0.0;
    double min = 0.0;
    cv::Rect measured;  // the rectangle clipped to the frame; empty: nothing measured, all zero
};

// The rectangle is clipped to the frame; a rectangle with no part inside it
// gives zeros and an empty measured area.
RegionStats RegionStatistics(const std::uint8_t* samples, int width, int height, cv::Rect rect);

}  // namespace vesto
