/*
 * Counts a frame's samples by high byte and draws the bins as a bar chart and a coloured density
 * strip. drawHistogram counts first and then calls histogramPictures, which needs only the bins,
 * so counts already made can be drawn again without the samples. Both pictures take their scale
 * from histogramScale, are built 256 columns wide, one per bin, and are then resized for display.
 */
#include "display/histogram.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "display/palette.h"
#include "display/row_split.h"

namespace vesto {
namespace {

constexpr int kChartHeight = 100;
constexpr int kStripHeight = 10;

// count 256 / M, in 64 bits: a full frame in one bin overflows 32.
std::uint64_t barHeight(std::uint32_t count, std::uint32_t scale) {
    // The scale must not be 0, which histogramScale ensures. A count of 50 at scale 200 gives 64.
    return static_cast<std::uint64_t>(count) * 256u / scale;
}

}  // namespace

void HighByteCounter::add(const std::uint8_t* samples, std::size_t count) {
    // Samples are low byte first, so the high byte of sample i lies at 2i + 1.
    const std::uint8_t* high = samples + 1;
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        // Neighbouring samples often share a high byte; separate tables spare each increment from
        // waiting for the one before it on the same counter.
        ++part_[0][high[2 * i]];
        ++part_[1][high[2 * i + 2]];
        ++part_[2][high[2 * i + 4]];
        ++part_[3][high[2 * i + 6]];
    }
    for (; i < count; ++i) ++part_[0][high[2 * i]];
}

void HighByteCounter::addTo(HistogramBins& bins) const {
    // Adds to what the bins hold, so the caller clears them first.
    for (std::size_t k = 0; k < kHistogramBins; ++k)
        bins[k] += part_[0][k] + part_[1][k] + part_[2][k] + part_[3][k];
}

FrameFit countHistogram(SampleBytes samples, int width, int height, HistogramBins& bins) {
    if (frameFit(samples, width, height) != FrameFit::Fits) {
        // Cleared so that counts from an earlier frame are not taken for this one's.
        bins.fill(0);
        return FrameFit::TooLarge;
    }
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Both cores count half of the rows each into their own counters.
    HighByteCounter halves[2];
    forTwoHalves(height, n, [&](int first, int end) {
        const std::size_t begin = static_cast<std::size_t>(first) * static_cast<std::size_t>(width);
        const std::size_t count =
            static_cast<std::size_t>(end - first) * static_cast<std::size_t>(width);
        // The range starting at row 0 gets the first counter and the other range the second, so
        // the halves never increment the same one.
        halves[first == 0 ? 0 : 1].add(samples.data() + 2 * begin, count);
    });
    bins.fill(0);
    halves[0].addTo(bins);
    halves[1].addTo(bins);
    return FrameFit::Fits;
}

std::uint32_t histogramScale(const HistogramBins& bins) {
    // The last bin, samples from 0xFF00 up, is left out so that saturated pixels don't flatten the
    // rest; its own bar may therefore exceed 256. An all-zero result becomes 1 because the scale
    // is a divisor.
    const std::uint32_t m = *std::max_element(bins.begin(), bins.end() - 1);
    return m == 0 ? 1 : m;
}

cv::Mat histogramChart(const HistogramBins& bins) {
    const std::uint32_t scale = histogramScale(bins);
    cv::Mat chart(kChartHeight, 256, CV_8UC3, cv::Scalar::all(0));
    for (int k = 0; k < 256; ++k) {
        const std::uint64_t h = barHeight(bins[static_cast<std::size_t>(k)], scale);
        // Bars taller than the picture are cut at its top edge.
        const int top =
            kChartHeight - static_cast<int>(std::min<std::uint64_t>(h, kChartHeight + 1));
        // Row 100 lies just below the picture, so an empty bin draws nothing, while h = 64 reaches
        // up to row 36.
        cv::line(chart, {k, kChartHeight}, {k, top}, cv::Scalar(0, 0, 255), 1, cv::LINE_8);
    }
    return chart;
}

cv::Mat densityStrip(const HistogramBins& bins, const Palette& palette) {
    const std::uint32_t scale = histogramScale(bins);
    cv::Mat strip(kStripHeight, 256, CV_8UC1);
    for (int k = 0; k < 256; ++k) {
        // The bin that sets the scale comes out at 256, which would wrap to 0 in a byte without
        // the cap.
        const auto level = static_cast<std::uint8_t>(
            std::min<std::uint64_t>(barHeight(bins[static_cast<std::size_t>(k)], scale), 255));
        strip.col(k).setTo(level);
    }
    cv::Mat coloured;
    ApplyPalette(strip, coloured, palette);
    return coloured;
}

HistogramPictures drawHistogram(SampleBytes samples, int width, int height, HistogramBins& bins,
                                const Palette& thermalPalette) {
    const FrameFit fit = countHistogram(samples, width, height, bins);
    HistogramPictures pictures = histogramPictures(bins, thermalPalette);
    // Set afterwards, because histogramPictures returns a new object that knows nothing of the
    // count; a frame that did not fit is drawn from cleared bins.
    pictures.fit = fit;
    return pictures;
}

HistogramPictures histogramPictures(const HistogramBins& bins, const Palette& thermalPalette) {
    HistogramPictures pictures;
    cv::resize(densityStrip(bins, thermalPalette), pictures.strip, kDensityStripSize, 0, 0,
               cv::INTER_CUBIC);
    cv::resize(histogramChart(bins), pictures.chart, kHistogramPictureSize, 0, 0, cv::INTER_CUBIC);
    return pictures;
}

}  // namespace vesto
