/*
 * Compares resizeArea with OpenCV's own area interpolation on random images, then with means
 * worked out by hand, and finally tries a target larger than the source. The random cases allow a
 * small rounding difference, while the hand-made 3 x 3 case must match exactly.
 */
#include "display/area_resize.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

namespace vesto {
namespace {

TEST(ResizeArea, MatchesOpenCvsAreaInterpolation) {
    struct Case {
        cv::Size from, to;
        int type;
    };
    const Case cases[] = {
        {{4144, 413}, {196, 128}, CV_8UC3},  // non-integer ratios both ways
        {{1000, 1000}, {196, 128}, CV_8UC3}, {{784, 512}, {196, 128}, CV_8UC3},  // integer ratio
        {{397, 301}, {196, 128}, CV_8UC1},   {{197, 129}, {196, 128}, CV_8UC3},  // barely smaller
    };
    cv::RNG rng(1);
    for (const Case& c : cases) {
        cv::Mat src(c.from, c.type);
        // The upper bound is exclusive, so bytes run from 0 to 255, and the fixed seed repeats the
        // same images on every run.
        rng.fill(src, cv::RNG::UNIFORM, 0, 256);
        cv::Mat ours, theirs;
        resizeArea(src, ours, c.to);
        cv::resize(src, theirs, c.to, 0, 0, cv::INTER_AREA);
        ASSERT_EQ(ours.size(), c.to);
        ASSERT_EQ(ours.type(), c.type);
        cv::Mat diff;
        cv::absdiff(ours, theirs, diff);
        double worst = 0;
        cv::minMaxLoc(diff.reshape(1), nullptr, &worst);
        // Only the rounding of sums that land on a half may differ.
        EXPECT_LE(worst, 1.0) << c.from;
        // The mask is counted per channel but total() counts pixels: 196 x 128 = 25088 allows 250
        // differing bytes, even with three channels.
        EXPECT_LE(cv::countNonZero(diff.reshape(1)), static_cast<int>(diff.total()) / 100)
            << c.from;
    }
}

TEST(ResizeArea, ExactMeansOfWholeAndPartlyCoveredPixels) {
    // 3 -> 2 columns: the middle pixel is split half and half.
    const cv::Mat src = (cv::Mat_<std::uint8_t>(3, 3) << 0, 90, 180,  //
                         0, 90, 180,                                  //
                         0, 90, 180);
    cv::Mat dst;
    resizeArea(src, dst, {2, 2});
    // (0 + 45) / 1.5 = 30, (45 + 180) / 1.5 = 150 in every row.
    const cv::Mat expected = (cv::Mat_<std::uint8_t>(2, 2) << 30, 150, 30, 150);
    EXPECT_EQ(cv::countNonZero(dst != expected), 0) << dst;
}

// On a flat colour every interpolation gives the same value, so this pins the size and colour but
// not the method used.
TEST(ResizeArea, EnlargingFallsBackToOpenCv) {
    const cv::Mat src(10, 10, CV_8UC3, cv::Scalar(1, 2, 3));
    cv::Mat dst;
    resizeArea(src, dst, {196, 128});
    EXPECT_EQ(dst.size(), cv::Size(196, 128));
    EXPECT_EQ(dst.at<cv::Vec3b>(64, 98), cv::Vec3b(1, 2, 3));
}

}  // namespace
}  // namespace vesto
