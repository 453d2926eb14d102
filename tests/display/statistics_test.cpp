/*
 * Checks the mean, standard deviation, minimum and maximum of a rectangle of 16-bit samples
 * against values worked out by hand. All tests measure the same small frame, whose samples follow
 * from their position except for one very bright one. The rectangle is first cut to the frame, and
 * the part really measured is returned with the figures, so an empty one tells that nothing was
 * measured.
 */
#include "display/statistics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "test_frame.h"

namespace vesto {
namespace {

using test::TestFrame;

// 6 x 4 frame, sample = 100 y + 10 x, except (4, 2) = 60000.
TestFrame fixture() {
    TestFrame f(6, 4, [](int x, int y) { return static_cast<std::uint16_t>(100 * y + 10 * x); });
    // Replaces the 240 that the formula gives here, so a rectangle that wrongly takes in or misses
    // this sample is far off.
    f.set(4, 2, 60000);
    return f;
}

TEST(RegionStatistics, RectangleInsideTheFrame) {
    const TestFrame f = fixture();
    // (1,1) 2 x 2: 110 120 / 210 220 -> mean 165, deviations +-55 and +-45:
    // population variance (55^2 + 45^2) / 2 = 2525.
    const RegionStats s = RegionStatistics(f.data(), 6, 4, cv::Rect(1, 1, 2, 2));
    EXPECT_FLOAT_EQ(s.mean, 165.0f);
    EXPECT_FLOAT_EQ(s.stdDev, std::sqrt(2525.0f));
    EXPECT_EQ(s.min, 110.0);
    EXPECT_EQ(s.max, 220.0);
    EXPECT_EQ(s.measured, cv::Rect(1, 1, 2, 2));
}

TEST(RegionStatistics, SingleSampleAndTheBrightOne) {
    const TestFrame f = fixture();
    const RegionStats one = RegionStatistics(f.data(), 6, 4, cv::Rect(4, 2, 1, 1));
    EXPECT_FLOAT_EQ(one.mean, 60000.0f);
    // Dividing by the number of samples gives 0 for a single one; dividing by one less would be 0
    // / 0.
    EXPECT_FLOAT_EQ(one.stdDev, 0.0f);
    EXPECT_EQ(one.min, 60000.0);
    EXPECT_EQ(one.max, 60000.0);
    // Row 2 from x = 3: 230, 60000, 250 -> mean 20160.
    const RegionStats row = RegionStatistics(f.data(), 6, 4, cv::Rect(3, 2, 3, 1));
    EXPECT_FLOAT_EQ(row.mean, 20160.0f);
    EXPECT_EQ(row.max, 60000.0);
    EXPECT_EQ(row.min, 230.0);
}

TEST(RegionStatistics, RectangleIsClippedToTheFrame) {
    const TestFrame f = fixture();
    // (4,2) 10 x 10 keeps (4,2) 2 x 2: 60000 250 / 340 350.
    const RegionStats s = RegionStatistics(f.data(), 6, 4, cv::Rect(4, 2, 10, 10));
    EXPECT_EQ(s.measured, cv::Rect(4, 2, 2, 2));
    EXPECT_FLOAT_EQ(s.mean, (60000.0f + 250 + 340 + 350) / 4);
    EXPECT_EQ(s.min, 250.0);
    EXPECT_EQ(s.max, 60000.0);
    // Negative origin: (-2,-1) 4 x 3 keeps (0,0) 2 x 2: 0 10 / 100 110.
    const RegionStats n = RegionStatistics(f.data(), 6, 4, cv::Rect(-2, -1, 4, 3));
    // Two columns and one row lie outside, so the size shrinks to 2 x 2 as the origin moves to (0,
    // 0).
    EXPECT_EQ(n.measured, cv::Rect(0, 0, 2, 2));
    EXPECT_FLOAT_EQ(n.mean, 55.0f);
    EXPECT_FLOAT_EQ(n.stdDev, std::sqrt((55.0f * 55 * 2 + 45.0f * 45 * 2) / 4));
}

TEST(RegionStatistics, RectangleOutsideTheFrameMeasuresNothing) {
    const TestFrame f = fixture();
    // The first two start just past the last column and the last row, the third ends just before
    // (0, 0), and the others have a zero or negative width.
    for (cv::Rect r : {cv::Rect(6, 0, 3, 3), cv::Rect(0, 4, 2, 2), cv::Rect(-5, -5, 5, 5),
                       cv::Rect(1, 1, 0, 2), cv::Rect(1, 1, -3, 2)}) {
        const RegionStats s = RegionStatistics(f.data(), 6, 4, r);
        EXPECT_TRUE(s.measured.empty()) << r;
        EXPECT_EQ(s.mean, 0.0f);
        EXPECT_EQ(s.stdDev, 0.0f);
        EXPECT_EQ(s.max, 0.0);
        EXPECT_EQ(s.min, 0.0);
    }
}

}  // namespace
}  // namespace vesto
