#include "display/histogram_zoom.h"

#include <gtest/gtest.h>

#include "display/histogram.h"
#include "test_frame.h"

namespace vesto {
namespace {

using test::TestFrame;

TestFrame frameOf(std::initializer_list<std::uint16_t> values) {
    TestFrame frame(static_cast<int>(values.size()), 1);
    int x = 0;
    for (std::uint16_t v : values) frame.set(x++, 0, v);
    return frame;
}

TEST(ZoomedHistogram, SpreadsTheValuesBetweenTheLevelsOverTheBins) {
    // Black 1000, white 1511: 512 values over 256 bins, two values a bin.
    const TestFrame frame = frameOf({999, 1000, 1001, 1002, 1255, 1256, 1510, 1511, 1512, 60000});
    ZoomedHistogram z;
    ASSERT_EQ(countZoomedHistogram(frame.data(), frame.width, 1, 1000, 1511, z), FrameFit::Fits);
    EXPECT_EQ(z.used, 256);
    ZoomedHistogram expected;
    expected.bins[0] = 2;    // 1000, 1001
    expected.bins[1] = 1;    // 1002
    expected.bins[127] = 1;  // 1255
    expected.bins[128] = 1;  // 1256
    expected.bins[255] = 2;  // 1510, 1511
    EXPECT_EQ(z.bins, expected.bins);
    EXPECT_EQ(z.below, 1u);
    EXPECT_EQ(z.above, 2u);
}

TEST(ZoomedHistogram, NarrowRangesGetOneBinPerValue) {
    struct Case {
        std::uint16_t black, white;
        int used;
    };
    for (const Case& c : {Case{1000, 1000, 1}, Case{1000, 1100, 101}, Case{0, 255, 256},
                          Case{0, 65535, 256}, Case{65535, 65535, 1}}) {
        SCOPED_TRACE(c.white);
        const TestFrame frame = frameOf({c.black, c.white});
        ZoomedHistogram z;
        countZoomedHistogram(frame.data(), 2, 1, c.black, c.white, z);
        EXPECT_EQ(z.used, c.used);
        EXPECT_EQ(z.bins[0] + z.bins[static_cast<std::size_t>(c.used - 1)],
                  c.black == c.white ? 4u : 2u);
        EXPECT_EQ(z.below + z.above, 0u);
    }
    // 0 ... 65535 is the high-byte histogram itself.
    TestFrame wide(256, 2,
                   [](int x, int y) { return static_cast<std::uint16_t>(x * 256 + y * 255); });
    ZoomedHistogram z;
    countZoomedHistogram(wide.data(), 256, 2, 0, 65535, z);
    HistogramBins high;
    countHistogram(wide.data(), 256, 2, high);
    for (std::size_t k = 0; k < 256; ++k) EXPECT_EQ(z.bins[k], high[k]) << k;
}

TEST(ZoomedHistogram, RefusesWhatItCannotRead) {
    const TestFrame frame = frameOf({5, 6, 7});
    ZoomedHistogram z;
    z.bins.fill(9);
    EXPECT_EQ(countZoomedHistogram(frame.data(), 4, 1, 0, 10, z), FrameFit::TooLarge);
    EXPECT_EQ(z.used, 0);
    EXPECT_EQ(z.bins[0], 0u);
    // Levels out of order count nothing and draw an empty chart.
    EXPECT_EQ(countZoomedHistogram(frame.data(), 3, 1, 10, 5, z), FrameFit::Fits);
    EXPECT_EQ(z.used, 0);
    const cv::Mat chart = zoomedHistogramChart(z);
    EXPECT_EQ(chart.size(), kHistogramPictureSize);
}

// Height of the red bar in column x of the 256 x 100 bars.
int barHeight(const cv::Mat& bars, int x) {
    int h = 0;
    for (int y = bars.rows - 1; y >= 0 && bars.at<cv::Vec3b>(y, x) == cv::Vec3b(0, 0, 255); --y)
        ++h;
    return h;
}

TEST(ZoomedHistogram, BarsScaleToTheTallestBinButNotTheSaturatedOne) {
    // Black 0, white 65535: bin 255 holds the saturated samples.
    TestFrame frame(120, 1, std::uint16_t{300});  // bin 1
    for (int x = 0; x < 100; ++x) frame.set(x, 0, 65535);
    for (int x = 0; x < 5; ++x) frame.set(x, 0, 600);  // bin 2: a quarter of bin 1
    ZoomedHistogram z;
    countZoomedHistogram(frame.data(), 120, 1, 0, 65535, z);
    ASSERT_EQ(z.bins[255], 95u);
    ASSERT_EQ(z.bins[1], 20u);
    const cv::Mat bars = zoomedHistogramBars(z);
    ASSERT_EQ(bars.size(), cv::Size(256, 100));
    EXPECT_EQ(barHeight(bars, 1), 100);
    EXPECT_EQ(barHeight(bars, 2), 25);
    EXPECT_EQ(barHeight(bars, 255), 100);  // cut at the top
    EXPECT_EQ(barHeight(bars, 0), 0);
    EXPECT_EQ(zoomedHistogramChart(z).size(), kHistogramPictureSize);

    // Ten values over 256 columns: each value's bar is 25 or 26 columns wide.
    TestFrame ten(10, 1, [](int x, int) { return static_cast<std::uint16_t>(1000 + x); });
    ten.set(9, 0, 1000);  // 1000 twice, 1009 never
    countZoomedHistogram(ten.data(), 10, 1, 1000, 1009, z);
    ASSERT_EQ(z.used, 10);
    const cv::Mat spread = zoomedHistogramBars(z);
    for (int x : {0, 25}) EXPECT_EQ(barHeight(spread, x), 100) << x;
    for (int x : {26, 51, 52, 230}) EXPECT_EQ(barHeight(spread, x), 50) << x;
    for (int x : {231, 255}) EXPECT_EQ(barHeight(spread, x), 0) << x;
}

TEST(LevelMarkers, StandWhereTheirLevelsFallUnlessTheyWouldOverlapOrBeCutOff) {
    struct Case {
        int black, white;
        int blackLeft, whiteLeft;
    };
    // Histogram at x 0, 192 wide, 14-pixel markers: the left is level x 192 / 65536 - 7.
    const Case cases[] = {
        {16384, 32768, 41, 89},  // apart: exactly the level's place
        {1000, 1100, 0, 14},     // close at the left edge: side by side, inside
        {30000, 30500, 74, 88},  // close (80 and 82): moved apart around their middle
        {0, 65535, 0, 178},      // both ends: inside the width, not cut off
        {65000, 65535, 164, 178},
        {32768, 30000, 91, 77},  // B dragged past W: the pair keeps that order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.black << " " << c.white);
        const MarkerLefts lefts = levelMarkerLefts(c.black, c.white, 0, 192, 14);
        EXPECT_EQ(lefts.black, c.blackLeft);
        EXPECT_EQ(lefts.white, c.whiteLeft);
        EXPECT_GE(std::abs(lefts.white - lefts.black), 14);
    }
}

}  // namespace
}  // namespace vesto
