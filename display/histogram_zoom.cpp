#include "display/histogram_zoom.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "display/histogram.h"

namespace vesto {
namespace {

constexpr int kChartWidth = 256;
constexpr int kChartHeight = 100;

}  // namespace

FrameFit countZoomedHistogram(SampleBytes samples, int width, int height, std::uint16_t black,
                              std::uint16_t white, ZoomedHistogram& zoomed) {
    zoomed = ZoomedHistogram{};
    zoomed.black = black;
    zoomed.white = white;
    if (frameFit(samples, width, height) != FrameFit::Fits) return FrameFit::TooLarge;
    if (black > white) return FrameFit::Fits;
    const std::uint32_t span = static_cast<std::uint32_t>(white - black) + 1;
    const std::uint32_t used = std::min<std::uint32_t>(256, span);
    zoomed.used = static_cast<int>(used);
    // One table lookup per sample, as the stretch does: 0 below black, bin
    // + 1 for the values inside the levels, kAbove over white.
    constexpr std::uint16_t kAbove = 257;
    std::vector<std::uint16_t> binOf(65536, kAbove);
    for (std::uint32_t v = 0; v < black; ++v) binOf[v] = 0;
    for (std::uint32_t v = black; v <= white; ++v)
        binOf[v] = static_cast<std::uint16_t>((v - black) * used / span + 1);
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::uint8_t* bytes = samples.data();  // low byte first
    auto sample = [bytes](std::size_t i) {
        return bytes[2 * i] | (static_cast<unsigned>(bytes[2 * i + 1]) << 8);
    };
    // Four interleaved counter sets, as for the high-byte bins: a sky piles
    // its samples into a few bins, and one set would wait on each counter.
    // A frame has fewer than 2^32 samples.
    std::vector<std::array<std::uint32_t, kAbove + 1>> part(4);
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        ++part[0][binOf[sample(i)]];
        ++part[1][binOf[sample(i + 1)]];
        ++part[2][binOf[sample(i + 2)]];
        ++part[3][binOf[sample(i + 3)]];
    }
    for (; i < n; ++i) ++part[0][binOf[sample(i)]];
    std::array<std::uint64_t, kAbove + 1> counts{};
    for (std::size_t k = 0; k <= kAbove; ++k)
        counts[k] = std::uint64_t{part[0][k]} + part[1][k] + part[2][k] + part[3][k];
    for (std::size_t k = 0; k < 256; ++k)
        zoomed.bins[k] = static_cast<std::uint32_t>(counts[k + 1]);
    zoomed.below = counts[0];
    zoomed.above = counts[kAbove];
    return FrameFit::Fits;
}

cv::Mat zoomedHistogramBars(const ZoomedHistogram& zoomed) {
    cv::Mat chart(kChartHeight, kChartWidth, CV_8UC3, cv::Scalar::all(0));
    if (zoomed.used > 0) {
        // The saturated samples would flatten everything else, as in the
        // high-byte chart.
        const int scaled = zoomed.white == 65535 ? zoomed.used - 1 : zoomed.used;
        std::uint32_t m = 0;
        for (int k = 0; k < scaled; ++k) m = std::max(m, zoomed.bins[static_cast<std::size_t>(k)]);
        if (m == 0) m = 1;
        for (int x = 0; x < kChartWidth; ++x) {
            const std::uint32_t count =
                zoomed.bins[static_cast<std::size_t>(x * zoomed.used / kChartWidth)];
            const auto h = static_cast<int>(std::min<std::uint64_t>(
                static_cast<std::uint64_t>(count) * kChartHeight / m, kChartHeight));
            if (h > 0)
                cv::line(chart, {x, kChartHeight - 1}, {x, kChartHeight - h}, cv::Scalar(0, 0, 255),
                         1, cv::LINE_8);
        }
    }
    return chart;
}

cv::Mat zoomedHistogramChart(const ZoomedHistogram& zoomed) {
    cv::Mat shown;
    cv::resize(zoomedHistogramBars(zoomed), shown, kHistogramPictureSize, 0, 0, cv::INTER_CUBIC);
    // The two levels at the chart's ends, in the markers' yellow, so the
    // picture says which range it spreads out.
    const cv::Scalar yellow(0, 180, 200);
    const std::string low = std::to_string(zoomed.black);
    const std::string high = std::to_string(zoomed.white);
    constexpr double kScale = 0.8;
    int baseline = 0;
    const cv::Size highSize = cv::getTextSize(high, cv::FONT_HERSHEY_PLAIN, kScale, 1, &baseline);
    cv::putText(shown, low, {2, 12}, cv::FONT_HERSHEY_PLAIN, kScale, yellow, 1, cv::LINE_AA);
    cv::putText(shown, high, {shown.cols - highSize.width - 2, 12}, cv::FONT_HERSHEY_PLAIN, kScale,
                yellow, 1, cv::LINE_AA);
    return shown;
}

MarkerLefts levelMarkerLefts(int blackLevel, int whiteLevel, int histogramLeft, int histogramWidth,
                             int markerWidth) {
    const int half = markerWidth / 2;
    int black = histogramLeft + blackLevel * histogramWidth / 65536 - half;
    int white = histogramLeft + whiteLevel * histogramWidth / 65536 - half;
    // The pair as it stands on the track, left one first (while a bar is
    // dragged past the other, B may stand right of W).
    const bool blackFirst = black <= white;
    int& first = blackFirst ? black : white;
    int& second = blackFirst ? white : black;
    if (second - first < markerWidth) {
        const int middle = (first + second + markerWidth) / 2;
        first = middle - markerWidth;
        second = middle;
    }
    // Inside the histogram's width, the pair kept side by side.
    const int lowest = histogramLeft;
    const int highest = histogramLeft + histogramWidth - markerWidth;
    if (first < lowest) {
        second = std::max(second, lowest + markerWidth);
        first = lowest;
    }
    if (second > highest) {
        first = std::min(first, highest - markerWidth);
        second = highest;
    }
    return {black, white};
}

}  // namespace vesto
