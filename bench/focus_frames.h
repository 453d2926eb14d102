#pragma once
// What the focus and live benchmarks share: the time since a moment, the
// controls their hosts report, and the place of the star to pick in a
// rendered focus window (its brightest point).
#include <chrono>
#include <opencv2/core.hpp>

#include "acquisition/register_fill.h"

namespace vesto::bench {

using Tick = std::chrono::steady_clock;

inline double msSince(Tick::time_point t0) {
    return std::chrono::duration<double, std::milli>(Tick::now() - t0).count();
}

// Gain 30 and offset 130 show the simulated stars well above the sky.
inline RegisterInputs starInputs(int exposureMs) {
    RegisterInputs in;
    in.gainBar = 30;
    in.offsetBar = 130;
    in.exposureBar = exposureMs;
    return in;
}

// The brightest point of an 8-bit 3-channel window, by its green channel.
inline cv::Point brightestPoint(const cv::Mat& window) {
    cv::Mat green;
    cv::extractChannel(window, green, 1);
    cv::Point at;
    cv::minMaxLoc(green, nullptr, nullptr, nullptr, &at);
    return at;
}

}  // namespace vesto::bench
