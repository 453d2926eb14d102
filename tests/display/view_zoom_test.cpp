#include "display/view_zoom.h"

#include <gtest/gtest.h>

namespace vesto {
namespace {

TEST(ViewZoom, StepsThroughTheMenuFactors) {
    struct Case {
        double from;
        int direction;
        double to;
    };
    const Case cases[] = {
        {1.0, +1, 1.5},  {1.5, +1, 2.0},   {2.0, +1, 2.0},  // the largest stays
        {1.0, -1, 0.75}, {0.5, -1, 0.25},  {0.25, -1, 0.25},
        {0.43, +1, 0.5}, {0.43, -1, 0.25},  // a Fit Window factor between steps
        {3.2, -1, 2.0},  {0.1, +1, 0.25},  {0.75, 0, 0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.direction);
        EXPECT_DOUBLE_EQ(nextZoomStep(c.from, c.direction), c.to);
    }
}

TEST(ViewZoom, KeepsTheFramePointUnderThePointer) {
    // A 4000 x 3000 frame in an 800 x 600 viewport, the pointer at (300, 200).
    struct Case {
        ViewPlace place;
        double from, to;
    };
    const Case cases[] = {
        {{-1000, -700}, 1.0, 1.5},
        {{-1500, -1050}, 1.5, 2.0},
        {{-1000, -700}, 1.0, 0.75},
        {{-100, -50}, 0.5, 0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        const FramePoint before = framePointAt(300, 200, c.place, c.from);
        const ViewPlace next = anchoredPlace(300, 200, c.place, c.from, c.to, 4000, 3000, 800, 600);
        const FramePoint after = framePointAt(300, 200, next, c.to);
        // Within a pixel of the zoomed picture.
        EXPECT_NEAR(after.x, before.x, 1.0 / c.to);
        EXPECT_NEAR(after.y, before.y, 1.0 / c.to);
    }
}

TEST(ViewZoom, HoldsThePictureInsideWhatTheScrollBarsAllow) {
    // Zooming out at the top left corner cannot move the picture right of 0.
    ViewPlace p = anchoredPlace(10, 10, {0, 0}, 1.0, 0.75, 4000, 3000, 800, 600);
    EXPECT_EQ(p.left, 0);
    EXPECT_EQ(p.top, 0);
    // Near the far corner the picture ends at the viewport's far edge.
    p = anchoredPlace(790, 590, {-3200, -2400}, 1.0, 0.5, 4000, 3000, 800, 600);
    EXPECT_EQ(p.left, 800 - 2000);
    EXPECT_EQ(p.top, 600 - 1500);
    // A picture that fits sits at 0 along that axis: 1000 x 3000 at 0.5 is 500 wide.
    p = anchoredPlace(400, 300, {-100, -900}, 1.0, 0.5, 1000, 3000, 800, 600);
    EXPECT_EQ(p.left, 0);
    EXPECT_LT(p.top, 0);
}

TEST(ViewZoom, ScrollPositionsKeepTheVerticalBarsMeaning) {
    // 2000 x 1500 picture in 800 x 600: the bars run 0 ... 1200 and 0 ... 900.
    struct Case {
        ViewPlace place;
        int horizontal, vertical;
    };
    const Case cases[] = {
        {{0, 0}, 0, 900},                               // top left: vertical bar at its maximum
        {{-1200, -900}, 1200, 0},                       // bottom right: vertical bar at 0
        {{-300, -400}, 300, 500},  {{50, 50}, 0, 900},  // outside the range: held at the ends
        {{-5000, -5000}, 1200, 0},
    };
    for (const Case& c : cases) {
        const ScrollPositions s = scrollPositionsFor(c.place, 2000, 1500, 800, 600);
        EXPECT_EQ(s.horizontal, c.horizontal);
        EXPECT_EQ(s.vertical, c.vertical);
    }
    EXPECT_EQ(zoomedSize(4144, 0.75), 3108);
    EXPECT_EQ(zoomedSize(1001, 0.5), 500);  // truncated
}

}  // namespace
}  // namespace vesto
