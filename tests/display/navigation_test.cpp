// Moving around the picture: the screen view's rectangle and the scroll it
// asks for, and the focus area kept on the Preview picture.
#include "display/navigation.h"

#include <gtest/gtest.h>

namespace vesto {
namespace {

TEST(Navigation, FocusAreaCentreKeptOnThePicture) {
    struct Case {
        cv::Point click;
        int width, height;
        cv::Point centre;
    };
    const Case cases[] = {
        {{10, 10}, 780, 507, {100, 50}},
        {{775, 505}, 780, 507, {680, 457}},
        {{300, 200}, 780, 507, {300, 200}},
        {{100, 50}, 780, 507, {100, 50}},
        {{681, 458}, 780, 507, {680, 457}},
        // NVX-W4K's Preview strip is 100 rows high: the centre stays on row 50.
        {{500, 90}, 2048, 100, {500, 50}},
        // Narrower than the area: raised to 100, then lowered to width - 100,
        // and never off the picture.
        {{30, 30}, 150, 60, {50, 10}},
        {{30, 30}, 60, 60, {0, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(focusCenterForClick(c.click, c.width, c.height), c.centre)
            << c.click << " in " << c.width << " x " << c.height;
}

TEST(Navigation, ScreenViewScrollAtZoom2) {
    // A 3328 x 2030 frame at zoom 2 in a 788 x 583 viewport; the vertical bar
    // runs to 4060 - 583.
    const ScreenViewScroll s = screenViewScroll({788, 583}, {6656, 4060}, {98, 64}, 3477);
    EXPECT_EQ(s.rectWidth, 23);     // 788 * 196 / 6656
    EXPECT_EQ(s.rectHeight, 18);    // 583 * 128 / 4060
    EXPECT_EQ(s.horizontal, 2937);  // (98 - 11.5) * 6656 / 196 = 2937.4
    EXPECT_EQ(s.vertical, 1732);    // 3477 - (64 - 9) * 4060 / 128 = 1732.5
}

TEST(Navigation, ScreenViewScrollAtTheEdges) {
    // A picture smaller than the viewport: the rectangle is larger than the
    // thumbnail and the positions fall outside the bars' ranges (the bars
    // clamp them; a disabled bar moves nothing).
    const ScreenViewScroll small = screenViewScroll({788, 583}, {400, 298}, {5, 5}, 0);
    EXPECT_EQ(small.rectWidth, 386);
    EXPECT_EQ(small.rectHeight, 250);
    EXPECT_LT(small.horizontal, 0);
    EXPECT_EQ(screenViewScroll({788, 583}, {0, 0}, {5, 5}, 0).rectWidth, 0);
}

TEST(Navigation, ScreenViewDrawsOnACopy) {
    cv::Mat thumb(128, 196, CV_8UC3, cv::Scalar(10, 20, 30));
    const cv::Mat view = screenViewPicture(thumb, 100, 100, 100, 100);
    const cv::Vec3b blue(255, 0, 0), ground(10, 20, 30);
    EXPECT_EQ(view.at<cv::Vec3b>(50, 50), blue);
    EXPECT_EQ(view.at<cv::Vec3b>(50, 150), blue);
    EXPECT_EQ(view.at<cv::Vec3b>(127, 150), blue);
    EXPECT_EQ(view.at<cv::Vec3b>(127, 100), ground);  // the bottom edge (150) is off the view
    EXPECT_EQ(view.at<cv::Vec3b>(100, 100), ground);
    EXPECT_EQ(view.at<cv::Vec3b>(100, 49), ground);
    EXPECT_EQ(thumb.at<cv::Vec3b>(50, 50), ground);  // the thumbnail is untouched
    // No thumbnail yet: a black view with the rectangle.
    const cv::Mat empty = screenViewPicture(cv::Mat(), 20, 10, 30, 30);
    EXPECT_EQ(empty.size(), cv::Size(196, 128));
    EXPECT_EQ(empty.at<cv::Vec3b>(25, 20), blue);
    EXPECT_EQ(empty.at<cv::Vec3b>(30, 30), cv::Vec3b(0, 0, 0));
}

}  // namespace
}  // namespace vesto
