#pragma once
// The frame's histogram over the samples' high bytes, and its two pictures:
// the red bar chart and the colour density strip under the picture.
#include <cstdint>
#include <opencv2/core.hpp>

#include "display/frame.h"

namespace vesto {

// Counts samples (16-bit, low byte first) into the bins of their high bytes,
// a row at a time, so a pass that reads the frame for another reason can
// count it on the way. Four interleaved counter sets: a frame piles most
// samples into one or two bins, and a single set would stall on each
// increment waiting for the previous one of the same counter.
class HighByteCounter {
public:
    void add(const std::uint8_t* samples, std::size_t count);
    // Adds what was counted to bins.
    void addTo(HistogramBins& bins) const;

private:
    std::uint32_t part_[4][kHistogramBins] = {};
};

// Clears bins and counts every sample into the bin of its high byte. A frame
// that does not fit the samples' buffer leaves the bins empty.
FrameFit countHistogram(SampleBytes samples, int width, int height, HistogramBins& bins);

// The largest count among bins 0 ... 254 (saturated samples left out), or 1
// when they are all empty.
std::uint32_t histogramScale(const HistogramBins& bins);

// Bar chart, 256 x 100, black: bin k is a red line from (k, 100) up to
// (k, 100 - count 256 / M), cut at the top edge.
cv::Mat histogramChart(const HistogramBins& bins);

// Density strip, 256 x 10: column k has grey level min(255, count 256 / M),
// then mapped through the palette.
cv::Mat densityStrip(const HistogramBins& bins, const Palette& palette);

// The sizes the two pictures are shown at.
inline const cv::Size kHistogramPictureSize(192, 130);
inline const cv::Size kDensityStripSize(1000, 10);

struct HistogramPictures {
    FrameFit fit = FrameFit::Fits;  // TooLarge: empty bins, pictures of nothing
    cv::Mat chart;                  // 192 x 130, 8-bit, 3 channels
    cv::Mat strip;                  // 1000 x 10, 8-bit, 3 channels
};

// Counts the frame into bins and draws both pictures, resized to their shown
// sizes with bicubic interpolation.
HistogramPictures drawHistogram(SampleBytes samples, int width, int height, HistogramBins& bins,
                                const Palette& thermalPalette);
// Both pictures of bins already counted.
HistogramPictures histogramPictures(const HistogramBins& bins, const Palette& thermalPalette);

}  // namespace vesto
