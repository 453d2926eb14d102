#include "display/preview_render.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "display/overlay_text.h"
#include "display/stretch.h"
#include "test_frame.h"

namespace vesto {
namespace {

using test::TestFrame;

const cv::Vec3b kRed(0, 0, 255), kGreen(0, 255, 0), kYellow(0, 255, 255);

StretchTable fullRange() {
    StretchTable lut{};
    buildStretchLut(lut, 65535, 0);
    return lut;
}

cv::Vec3b px(const cv::Mat& m, int x, int y) {
    return m.at<cv::Vec3b>(y, x);
}

PreviewOverlay focusArea(int cx, int cy) {
    PreviewOverlay o;
    o.centerX = cx;
    o.centerY = cy;
    o.font = makeOverlayFont();
    return o;
}

TEST(PreviewRender, GreyPictureThroughTheTable) {
    TestFrame frame(3, 2);
    const std::uint16_t values[6] = {0, 255, 256, 0x8000, 0xFEFF, 0xFFFF};
    for (int i = 0; i < 6; ++i) frame.set(i % 3, i / 3, values[i]);
    cv::Mat picture, thumb;
    // The focus area far outside the frame draws nothing into it.
    renderPreviewFrame(frame.data(), 3, 2, fullRange(), focusArea(5000, 5000), picture, thumb);
    const std::uint8_t grey[6] = {0, 0, 1, 128, 254, 255};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(px(picture, i % 3, i / 3), cv::Vec3b::all(grey[i]));
}

TEST(PreviewRender, FocusAreaBoxCentreCrossAndLabel) {
    const TestFrame frame(400, 300, 0);
    cv::Mat picture, thumb;
    renderPreviewFrame(frame.data(), 400, 300, fullRange(), focusArea(200, 150), picture, thumb);
    // Box from (100, 100) to (300, 200).
    for (int x = 100; x <= 300; x += 25) {
        EXPECT_EQ(px(picture, x, 100), kRed) << x;
        EXPECT_EQ(px(picture, x, 200), kRed) << x;
    }
    for (int y = 100; y <= 200; y += 20) {
        EXPECT_EQ(px(picture, 100, y), kRed) << y;
        EXPECT_EQ(px(picture, 300, y), kRed) << y;
    }
    EXPECT_EQ(px(picture, 99, 150), cv::Vec3b::all(0));
    EXPECT_EQ(px(picture, 301, 150), cv::Vec3b::all(0));
    // The centre cross reaches 3 pixels each way.
    for (int d = -3; d <= 3; ++d) {
        EXPECT_EQ(px(picture, 200 + d, 150), kRed) << d;
        EXPECT_EQ(px(picture, 200, 150 + d), kRed) << d;
    }
    EXPECT_EQ(px(picture, 204, 150), cv::Vec3b::all(0));
    EXPECT_EQ(px(picture, 201, 151), cv::Vec3b::all(0));
    // "Focus Area" sits on the base line 3 pixels above the box's top edge.
    const cv::Mat label = picture(cv::Rect(100, 80, 120, 18));
    std::vector<cv::Mat> channels;
    cv::split(label, channels);
    EXPECT_GT(cv::countNonZero(channels[2]), 50);
    EXPECT_EQ(cv::countNonZero(channels[1]), 0);
    EXPECT_EQ(cv::countNonZero(picture.row(98).reshape(1)), 0);  // the base line row itself is 97
}

TEST(PreviewRender, ThumbnailIsTakenBeforeTheOverlaysWithBilinearInterpolation) {
    // One column in four is bright: a 4x bilinear pick lands between two dark
    // columns, so the thumbnail stays black, overlays or not.
    const TestFrame frame(784, 512,
                          [](int x, int) -> std::uint16_t { return x % 4 == 0 ? 0xF000 : 0; });
    PreviewOverlay all = focusArea(392, 256);
    all.cross = all.grid = all.circles = true;
    cv::Mat picture, thumb;
    renderPreviewFrame(frame.data(), 784, 512, fullRange(), all, picture, thumb);
    ASSERT_EQ(thumb.size(), cv::Size(196, 128));
    EXPECT_EQ(cv::countNonZero(thumb.reshape(1)), 0);
    EXPECT_EQ(px(picture, 292, 206), kRed);  // the picture does have them
}

TEST(PreviewRender, GuidesAtTheirPlaces) {
    // A 780 x 507 frame: quarters at y 126, 253, 380 and x 195, 390, 585.
    const TestFrame frame(780, 507, 0);
    PreviewOverlay o = focusArea(-1000, -1000);
    o.grid = true;
    cv::Mat picture, thumb;
    renderPreviewFrame(frame.data(), 780, 507, fullRange(), o, picture, thumb);
    for (int y : {126, 253, 380}) {
        EXPECT_EQ(px(picture, 10, y), kGreen) << y;
        EXPECT_EQ(px(picture, 10, y + 1), cv::Vec3b::all(0)) << y;
    }
    for (int x : {195, 390, 585}) {
        EXPECT_EQ(px(picture, x, 10), kGreen) << x;
        EXPECT_EQ(px(picture, x + 1, 10), cv::Vec3b::all(0)) << x;
    }

    PreviewOverlay cross = focusArea(-1000, -1000);
    cross.cross = true;
    renderPreviewFrame(frame.data(), 780, 507, fullRange(), cross, picture, thumb);
    // Arms stop 4 pixels short of the centre (390, 253).
    EXPECT_EQ(px(picture, 386, 253), kGreen);
    EXPECT_EQ(px(picture, 387, 253), cv::Vec3b::all(0));
    EXPECT_EQ(px(picture, 393, 253), cv::Vec3b::all(0));
    EXPECT_EQ(px(picture, 394, 253), kGreen);
    EXPECT_EQ(px(picture, 390, 249), kGreen);
    EXPECT_EQ(px(picture, 390, 250), cv::Vec3b::all(0));
    EXPECT_EQ(px(picture, 390, 257), kGreen);
    EXPECT_EQ(px(picture, 0, 253), kGreen);
    EXPECT_EQ(px(picture, 390, 506), kGreen);

    PreviewOverlay circles = focusArea(-1000, -1000);
    circles.circles = true;
    renderPreviewFrame(frame.data(), 780, 507, fullRange(), circles, picture, thumb);
    EXPECT_EQ(px(picture, 390, 253 - 253), kYellow);                // radius H/2
    EXPECT_EQ(px(picture, 390 + 84, 253), kYellow);                 // radius H/6
    EXPECT_EQ(px(picture, 390 - 10, 253), cv::Vec3b(0, 200, 200));  // radius 10
}

}  // namespace
}  // namespace vesto
