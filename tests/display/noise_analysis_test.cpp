/*
 * Checks the noise figures of a frame from the placing of the nine boxes to the text and lines
 * drawn. noiseAnalysis reads samples from the frame's bytes but draws on a separate picture passed
 * in, so the tests look at the returned figures and at the pixels independently. The frames are
 * small, with sides divisible by nine, so that boxes and statistics can be worked out by hand.
 * formatTenths is tested alone first and then on measured values.
 */
#include "display/noise_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <opencv2/imgproc.hpp>

#include "display/overlay_text.h"
#include "test_frame.h"

namespace vesto {
namespace {

using test::TestFrame;

TEST(NumberFormat, AtMostOneDecimalWithoutLeadingOrTrailingZeros) {
    struct Case {
        double value;
        const char* text;
    };
    // Halves round away from zero: -2.25 gives -2.3, where printf's one-decimal format would
    // commonly give -2.2. A value that rounds to zero gives empty text, and a whole number drops
    // its point, as 12.96 does when it becomes 13.
    const Case cases[] = {
        {0.0, ""},      {0.04, ""},        {0.05, ".1"},       {0.5, ".5"},         {1.0, "1"},
        {12.0, "12"},   {12.34, "12.3"},   {12.35, "12.4"},    {12.96, "13"},       {99.95, "100"},
        {165.0, "165"}, {50.2494, "50.2"}, {65535.0, "65535"}, {1234.56, "1234.6"}, {-2.25, "-2.3"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatTenths(c.value), c.text) << c.value;
}

TEST(NoiseAnalysis, NineBoxesSpreadOverTheFrame) {
    // Column factors 1, 4, 7 with the row factors varying fastest.
    const cv::Rect expected[9] = {{10, 5, 10, 5}, {10, 20, 10, 5}, {10, 35, 10, 5},
                                  {40, 5, 10, 5}, {40, 20, 10, 5}, {40, 35, 10, 5},
                                  {70, 5, 10, 5}, {70, 20, 10, 5}, {70, 35, 10, 5}};
    // Box i stands in column i / 3 and row i % 3. With a ninth of the frame being 10 x 5, box 5
    // has factors 4 and 7 and starts at (40, 35).
    for (int i = 0; i < 9; ++i) EXPECT_EQ(noiseBox(90, 45, i), expected[i]) << i;
    // Integer arithmetic: 100 x 50 gives x 11, 44, 77 and y 5, 22, 38.
    EXPECT_EQ(noiseBox(100, 50, 0), cv::Rect(11, 5, 11, 5));
    // The factor is multiplied in before the division: 4 * 50 / 9 is 22, while 4 * (50 / 9) would
    // give 20.
    EXPECT_EQ(noiseBox(100, 50, 4), cv::Rect(44, 22, 11, 5));
    EXPECT_EQ(noiseBox(100, 50, 8), cv::Rect(77, 38, 11, 5));
}

// 18 x 18 frame: boxes of 2 x 2 at x, y in {2, 8, 14}. Each box gets its own
// values; the overscan strip at x 16-17 holds 300 and 301.
TestFrame fixture() {
    TestFrame f(18, 18, 1000);
    // Box 0 (2,2): 10 20 / 30 40 -> mean 25, std sqrt(125), min 10, max 40.
    f.set(2, 2, 10);
    f.set(3, 2, 20);
    f.set(2, 3, 30);
    f.set(3, 3, 40);
    // Box 4 (8,8): 100 100 / 100 103 -> mean 100.75, std sqrt(1.6875).
    f.set(8, 8, 100);
    f.set(9, 8, 100);
    f.set(8, 9, 100);
    f.set(9, 9, 103);
    // The strip lies right of the last boxes, which end at x 15, so its values do not enter their
    // figures.
    for (int y = 0; y < 18; ++y) {
        f.set(16, y, 300);
        f.set(17, y, 301);
    }
    return f;
}

TEST(NoiseAnalysis, FiguresOfTheBoxesAndTheOverscan) {
    const TestFrame f = fixture();
    cv::Mat picture(18, 18, CV_8UC3, cv::Scalar::all(0));
    const NoiseAnalysisResult r =
        noiseAnalysis(f.data(), 18, 18, picture, cv::Rect(16, 0, 2, 18), makeOverlayFont());
    EXPECT_FLOAT_EQ(r.boxes[0].mean, 25.0f);
    // The variance divides by the number of samples, not by one less: (225 + 25 + 25 + 225) / 4 =
    // 125.
    EXPECT_FLOAT_EQ(r.boxes[0].stdDev, std::sqrt(125.0f));
    EXPECT_EQ(r.boxes[0].min, 10.0);
    EXPECT_EQ(r.boxes[0].max, 40.0);
    EXPECT_EQ(formatTenths(r.boxes[0].stdDev), "11.2");
    EXPECT_FLOAT_EQ(r.boxes[4].mean, 100.75f);
    EXPECT_FLOAT_EQ(r.boxes[4].stdDev, std::sqrt(1.6875f));
    EXPECT_EQ(formatTenths(r.boxes[4].mean), "100.8");
    EXPECT_EQ(formatTenths(r.boxes[4].stdDev), "1.3");
    // These boxes hold only the fill value, so a deviation above 0 would mean a box reads samples
    // outside its own area.
    for (int i : {1, 2, 3, 5, 6, 7, 8}) {
        EXPECT_FLOAT_EQ(r.boxes[static_cast<std::size_t>(i)].mean, 1000.0f) << i;
        EXPECT_FLOAT_EQ(r.boxes[static_cast<std::size_t>(i)].stdDev, 0.0f) << i;
    }
    // Fatal on failure, because the next line dereferences the optional.
    ASSERT_TRUE(r.overscan);
    EXPECT_FLOAT_EQ(r.overscan->mean, 300.5f);
    EXPECT_EQ(r.overscanLevel.outcome, OverscanOutcome::Measured);
    EXPECT_EQ(r.overscanLevel.level, 300);  // truncated
}

TEST(NoiseAnalysis, DrawsRedBoxesAndTheGreenOverscanBox) {
    const TestFrame f(90, 90, 1000);
    cv::Mat picture(90, 90, CV_8UC3, cv::Scalar::all(0));
    noiseAnalysis(f.data(), 90, 90, picture, cv::Rect(84, 2, 4, 80), makeOverlayFont());
    const cv::Vec3b red(0, 0, 255), green(0, 255, 0);
    // Box 0 from (10, 10) to (20, 20), both corners included.
    for (int d = 0; d <= 10; ++d) {
        // The far edges stand at x + width and y + height, so each side is 11 pixels long for a
        // box of 10.
        EXPECT_EQ(picture.at<cv::Vec3b>(10, 10 + d), red) << d;
        EXPECT_EQ(picture.at<cv::Vec3b>(20, 10 + d), red) << d;
        EXPECT_EQ(picture.at<cv::Vec3b>(10 + d, 20), red) << d;
    }
    EXPECT_EQ(picture.at<cv::Vec3b>(15, 15), cv::Vec3b::all(0));
    // Overscan box from (84, 2) to (88, 82).
    EXPECT_EQ(picture.at<cv::Vec3b>(2, 84), green);
    EXPECT_EQ(picture.at<cv::Vec3b>(82, 88), green);
    EXPECT_EQ(picture.at<cv::Vec3b>(40, 88), green);
    EXPECT_EQ(picture.at<cv::Vec3b>(3, 86), cv::Vec3b::all(0));  // inside, above the figures
    // The figures under box 0 start at x 10, base lines 40, 55, 70, 85.
    std::vector<cv::Mat> channels;
    // Rows 28 to 40 hold the first line of figures. The top edge of box 1 also crosses row 40 with
    // 11 red pixels, so the count must exceed 20 to prove that text was drawn. Channel 2 is red in
    // OpenCV's BGR order.
    cv::split(picture(cv::Rect(10, 28, 30, 13)), channels);
    EXPECT_GT(cv::countNonZero(channels[2]), 20);
}

TEST(NoiseAnalysis, NoOverscanRectangle) {
    const TestFrame f(18, 18, 7);
    cv::Mat picture(18, 18, CV_8UC3, cv::Scalar::all(0));
    // Without a rectangle the overscan figures stay unset and the outcome says why, so a caller
    // need not take a level of 0 for a measurement.
    const NoiseAnalysisResult r =
        noiseAnalysis(f.data(), 18, 18, picture, std::nullopt, makeOverlayFont());
    EXPECT_FALSE(r.overscan);
    EXPECT_EQ(r.overscanLevel.outcome, OverscanOutcome::NoRectangle);
}

}  // namespace
}  // namespace vesto
