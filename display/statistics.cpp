/*
 * Measures brightness over the part of a rectangle inside the frame, checking the buffer's fit
 * before any sample is read.
 */
#include "display/statistics.h"

#include "display/frame.h"

namespace vesto {

RegionStats RegionStatistics(SampleBytes samples, int width, int height, cv::Rect rect) {
    RegionStats stats;
    stats.fit = frameFit(samples, width, height);
    if (stats.fit != FrameFit::Fits) return stats;
    // A rectangle at x = -5, 20 wide, keeps x = 0 and 15 columns.
    stats.measured = rect & cv::Rect(0, 0, width, height);
    if (stats.measured.empty()) {
        stats.measured = cv::Rect();
        return stats;
    }
    const cv::Mat region = frameMat(samples, width, height)(stats.measured);
    cv::Scalar mean, stdDev;
    // Divides by the pixel count: samples 1 and 3 give mean 2, deviation 1.
    cv::meanStdDev(region, mean, stdDev);
    cv::minMaxLoc(region, &stats.min, &stats.max);
    stats.mean = static_cast<float>(mean[0]);
    stats.stdDev = static_cast<float>(stdDev[0]);
    return stats;
}

}  // namespace vesto
