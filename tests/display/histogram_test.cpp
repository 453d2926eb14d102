#include "display/histogram.h"

#include <gtest/gtest.h>

#include "test_frame.h"

namespace vesto {
namespace {

using test::TestFrame;

Palette identityPalette() {
    Palette p{};
    for (std::size_t i = 0; i < 256; ++i)
        p[3 * i] = p[3 * i + 1] = p[3 * i + 2] = static_cast<std::uint8_t>(i);
    return p;
}

cv::Vec3b px(const cv::Mat& m, int x, int y) {
    return m.at<cv::Vec3b>(y, x);
}

// Height of the red bar in column k of the chart.
int barHeight(const cv::Mat& chart, int k) {
    int h = 0;
    for (int y = chart.rows - 1; y >= 0 && px(chart, k, y) == cv::Vec3b(0, 0, 255); --y) ++h;
    return h;
}

TEST(Histogram, CountsTheHighByteOfEverySample) {
    // 7 samples: an odd count so the tail of the counting loop runs.
    TestFrame frame(7, 1);
    const std::uint16_t values[7] = {0x0000, 0x00FF, 0x0100, 0x1234, 0x12FF, 0xFF00, 0xFFFF};
    for (int i = 0; i < 7; ++i) frame.set(i, 0, values[i]);
    HistogramBins bins;
    bins.fill(99);  // cleared first
    countHistogram(frame.data(), 7, 1, bins);
    HistogramBins expected{};
    expected[0x00] = 2;
    expected[0x01] = 1;
    expected[0x12] = 2;
    expected[0xFF] = 2;
    EXPECT_EQ(bins, expected);
}

TEST(Histogram, ScaleLeavesTheSaturatedBinOut) {
    HistogramBins bins{};
    EXPECT_EQ(histogramScale(bins), 1u);  // all empty
    bins[255] = 1000;
    EXPECT_EQ(histogramScale(bins), 1u);  // only saturated samples
    bins[7] = 40;
    bins[200] = 64;
    EXPECT_EQ(histogramScale(bins), 64u);
}

TEST(Histogram, ChartBarsAreCountTimes256OverTheScale) {
    HistogramBins bins{};
    bins[0] = 256;       // the scale M: 256 -> bar 256, cut at the top (100)
    bins[1] = 25;        // 25 -> 25
    bins[2] = 100;       // 100
    bins[3] = 1;         // 1
    bins[4] = 39;        // 39.0 -> 39
    bins[5] = 10;        // 10
    bins[255] = 100000;  // saturated: counts over the scale, bar cut at the top
    const cv::Mat chart = histogramChart(bins);
    ASSERT_EQ(chart.size(), cv::Size(256, 100));
    const int heights[] = {100, 25, 100, 1, 39, 10, 0};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(barHeight(chart, k), heights[k]) << k;
    EXPECT_EQ(barHeight(chart, 255), 100);
    // Above each bar the picture stays black.
    EXPECT_EQ(px(chart, 1, 74), cv::Vec3b::all(0));
    EXPECT_EQ(px(chart, 6, 99), cv::Vec3b::all(0));
}

TEST(Histogram, ChartOfAFullFrameInOneBinDoesNotWrap) {
    // count * 256 exceeds 32 bits for 17 million samples.
    HistogramBins bins{};
    bins[10] = 17'106'432;
    bins[11] = 1;
    const cv::Mat chart = histogramChart(bins);
    EXPECT_EQ(barHeight(chart, 10), 100);
    EXPECT_EQ(barHeight(chart, 11), 0);
    bins[255] = 17'106'432;
    bins[10] = 10;
    EXPECT_EQ(barHeight(histogramChart(bins), 255), 100);
}

TEST(Histogram, DensityStripColumnsThroughThePalette) {
    HistogramBins bins{};
    bins[0] = 200;     // scale
    bins[1] = 100;     // 128
    bins[2] = 1;       // 1
    bins[3] = 199;     // 254
    bins[255] = 5000;  // saturates at 255
    Palette palette{};
    for (std::size_t i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<std::uint8_t>(i);            // blue
        palette[3 * i + 1] = static_cast<std::uint8_t>(255 - i);  // green
        palette[3 * i + 2] = 7;                                   // red
    }
    const cv::Mat strip = densityStrip(bins, palette);
    ASSERT_EQ(strip.size(), cv::Size(256, 10));
    ASSERT_EQ(strip.type(), CV_8UC3);
    const struct {
        int column, level;
    } cases[] = {{0, 255}, {1, 128}, {2, 1}, {3, 254}, {4, 0}, {255, 255}};
    for (auto c : cases)
        for (int y = 0; y < 10; ++y)
            EXPECT_EQ(px(strip, c.column, y),
                      cv::Vec3b(static_cast<std::uint8_t>(c.level),
                                static_cast<std::uint8_t>(255 - c.level), 7))
                << c.column << "," << y;
}

TEST(Histogram, DrawHistogramCountsAndGivesBothPicturesAtTheirShownSizes) {
    const TestFrame frame(64, 32, 0x1234);
    HistogramBins bins{};
    const HistogramPictures pictures = drawHistogram(frame.data(), 64, 32, bins, identityPalette());
    EXPECT_EQ(bins[0x12], 64u * 32u);
    EXPECT_EQ(pictures.chart.size(), cv::Size(192, 130));
    EXPECT_EQ(pictures.strip.size(), cv::Size(1000, 10));
    EXPECT_EQ(pictures.chart.type(), CV_8UC3);
    EXPECT_EQ(pictures.strip.type(), CV_8UC3);
    // Bicubic resizing blurs the single bright column a little: the strip is
    // near white (255 through the identity palette) at bin 0x12 and black far
    // from it; the chart is red under bin 0x12 and black elsewhere.
    const cv::Vec3b strip = px(pictures.strip, 0x12 * 1000 / 256 + 2, 5);
    EXPECT_GT(strip[0], 240);
    EXPECT_EQ(strip[0], strip[2]);
    EXPECT_EQ(px(pictures.strip, 600, 5), cv::Vec3b::all(0));
    const cv::Vec3b bar = px(pictures.chart, 0x12 * 192 / 256, 120);
    EXPECT_GT(bar[2], 100);
    EXPECT_EQ(bar[0], 0);
    EXPECT_EQ(px(pictures.chart, 150, 120), cv::Vec3b::all(0));
}

}  // namespace
}  // namespace vesto
