#pragma once
// The histogram between the black and white levels: the full 16-bit values
// from black to white spread over the chart's width, so a sky background
// that fills one or two high-byte bins shows its peak with a width. It is a
// second picture beside the 256 high-byte bins, which stay what the
// automatic stretch reads.
#include <array>
#include <cstdint>
#include <opencv2/core.hpp>

#include "display/frame.h"

namespace vesto {

struct ZoomedHistogram {
    std::uint16_t black = 0;
    std::uint16_t white = 0;
    // Bins in use: 256, or one per value when black to white spans fewer.
    int used = 0;
    // Bin k holds the values v with (v - black) * used / span == k, span
    // being white - black + 1; values outside black ... white are not counted.
    std::array<std::uint32_t, 256> bins{};
    std::uint64_t below = 0;  // samples under the black level
    std::uint64_t above = 0;  // samples over the white level
};

// Counts the frame's samples between black and white (inclusive); black
// above white counts nothing. A frame that does not fit the samples' buffer
// leaves the bins empty.
FrameFit countZoomedHistogram(SampleBytes samples, int width, int height, std::uint16_t black,
                              std::uint16_t white, ZoomedHistogram& zoomed);

// Bar chart, 256 x 100, black: column x shows bin x * used / 256 as a red
// line from the bottom row up, count * 100 / M pixels high, where M is the
// largest count (the bin holding 65535, the saturated samples, left out when
// white is 65535, as in the high-byte chart).
cv::Mat zoomedHistogramBars(const ZoomedHistogram& zoomed);
// The bars resized to the histogram picture's size, the two levels written
// in its top corners.
cv::Mat zoomedHistogramChart(const ZoomedHistogram& zoomed);

// Where the B and W markers under the histogram go. Each marker's left is
// level x histogram width / 65536 - half a marker; markers that would
// overlap are moved apart around their middle, B on the left, and both stay
// inside the histogram's width so neither is cut off.
struct MarkerLefts {
    int black = 0;
    int white = 0;
};
MarkerLefts levelMarkerLefts(int blackLevel, int whiteLevel, int histogramLeft, int histogramWidth,
                             int markerWidth);

}  // namespace vesto
