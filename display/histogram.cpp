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
    return static_cast<std::uint64_t>(count) * 256u / scale;
}

// Counts n samples whose high bytes are every other byte from `high`. Four
// interleaved counter sets: a frame piles most samples into one or two bins,
// and a single set would stall on each increment waiting for the previous one
// of the same counter.
void countHighBytes(const std::uint8_t* high, std::size_t n, HistogramBins& bins) {
    std::uint32_t part[4][kHistogramBins] = {};
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        ++part[0][high[2 * i]];
        ++part[1][high[2 * i + 2]];
        ++part[2][high[2 * i + 4]];
        ++part[3][high[2 * i + 6]];
    }
    for (; i < n; ++i) ++part[0][high[2 * i]];
    for (std::size_t k = 0; k < kHistogramBins; ++k)
        bins[k] = part[0][k] + part[1][k] + part[2][k] + part[3][k];
}

}  // namespace

FrameFit countHistogram(SampleBytes samples, int width, int height, HistogramBins& bins) {
    if (frameFit(samples, width, height) != FrameFit::Fits) {
        bins.fill(0);
        return FrameFit::TooLarge;
    }
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::uint8_t* high = samples.data() + 1;  // low byte first
    // Both cores count half of the rows each into their own bins.
    HistogramBins halves[2] = {};
    forTwoHalves(height, n, [&](int first, int end) {
        const std::size_t begin = static_cast<std::size_t>(first) * static_cast<std::size_t>(width);
        const std::size_t count =
            static_cast<std::size_t>(end - first) * static_cast<std::size_t>(width);
        countHighBytes(high + 2 * begin, count, halves[first == 0 ? 0 : 1]);
    });
    for (std::size_t k = 0; k < kHistogramBins; ++k) bins[k] = halves[0][k] + halves[1][k];
    return FrameFit::Fits;
}

std::uint32_t histogramScale(const HistogramBins& bins) {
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
        cv::line(chart, {k, kChartHeight}, {k, top}, cv::Scalar(0, 0, 255), 1, cv::LINE_8);
    }
    return chart;
}

cv::Mat densityStrip(const HistogramBins& bins, const Palette& palette) {
    const std::uint32_t scale = histogramScale(bins);
    cv::Mat strip(kStripHeight, 256, CV_8UC1);
    for (int k = 0; k < 256; ++k) {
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
    HistogramPictures pictures;
    pictures.fit = countHistogram(samples, width, height, bins);
    cv::resize(densityStrip(bins, thermalPalette), pictures.strip, kDensityStripSize, 0, 0,
               cv::INTER_CUBIC);
    cv::resize(histogramChart(bins), pictures.chart, kHistogramPictureSize, 0, 0, cv::INTER_CUBIC);
    return pictures;
}

}  // namespace vesto
