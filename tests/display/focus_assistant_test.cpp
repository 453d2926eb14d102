// The focus assistant on small hand-made pictures: the star's edges at half
// maximum and the FWHM, the square taken around the pick, the plots' points
// and their wrap, and the profile drawn through the star.
#include "display/focus_assistant.h"

#include <gtest/gtest.h>

#include <functional>
#include <opencv2/imgproc.hpp>

namespace vesto {
namespace {

namespace sp = star_profile;

// A grey picture from a function of the place.
cv::Mat picture(int w, int h, const std::function<int(int, int)>& at) {
    cv::Mat m(h, w, CV_8UC1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m.at<std::uint8_t>(y, x) = static_cast<std::uint8_t>(at(x, y));
    return m;
}

// A cross-shaped star on a floor of 10: `arm` holds the values leaving the
// peak (200) along its row and column.
cv::Mat crossStar(int w, int h, int cx, int cy, std::vector<int> arm) {
    return picture(w, h, [&](int x, int y) {
        if (x == cx && y == cy) return 200;
        const int d = x == cx ? std::abs(y - cy) : y == cy ? std::abs(x - cx) : 0;
        if (d == 0 || d > static_cast<int>(arm.size())) return 10;
        return arm[static_cast<std::size_t>(d - 1)];
    });
}

StarProfileRecord sentinelRecord() {
    StarProfileRecord r{};
    r.fill(77);
    return r;
}

TEST(MeasureStar, FwhmFromTheTwoWidths) {
    struct Case {
        int horizontal, vertical, fwhm;
    };
    // The divisor is 1.414: 10 and 10 give sqrt(200) / 1.414 = 10.0015.
    const Case cases[] = {{10, 10, 10}, {7, 9, 8},       {0, 0, 0},    {4, 4, 4},
                          {3, 4, 3},    {1, 0, 0},       {2, 0, 1},    {14, 0, 9},
                          {1, 1, 1},    {200, 200, 200}, {13, 13, 13}, {25, 5, 18}};
    for (const Case& c : cases)
        EXPECT_EQ(fwhmFromWidths(c.horizontal, c.vertical), c.fwhm)
            << c.horizontal << ", " << c.vertical;
}

TEST(MeasureStar, EdgesWidthsAndProfiles) {
    // Min 10, max 200: threshold 105. Three pixels above it on each line
    // (120, 200, 120), so each width is 3 + 1 = 4.
    const cv::Mat grey = crossStar(9, 7, 4, 3, {120, 50});
    StarProfileRecord r = sentinelRecord();
    ASSERT_TRUE(MeasureStar(grey, r));
    EXPECT_EQ(r[sp::Peak], 200);
    EXPECT_EQ(r[sp::Minimum], 10);
    EXPECT_EQ(r[sp::PeakIntensity], 190);
    EXPECT_EQ(r[sp::PeakX], 4);
    EXPECT_EQ(r[sp::PeakY], 3);
    EXPECT_EQ(r[sp::Left], 2);
    EXPECT_EQ(r[sp::Right], 6);
    EXPECT_EQ(r[sp::Top], 1);
    EXPECT_EQ(r[sp::Bottom], 5);
    EXPECT_EQ(r[sp::HorizontalWidth], 4);
    EXPECT_EQ(r[sp::VerticalWidth], 4);
    EXPECT_EQ(r[sp::Fwhm], 4);
    EXPECT_EQ(r[sp::Width], 9);
    EXPECT_EQ(r[sp::Height], 7);
    const int row[9] = {10, 10, 50, 120, 200, 120, 50, 10, 10};
    for (int x = 0; x < 9; ++x) EXPECT_EQ(r[sp::Row + x], row[x]) << x;
    const int column[7] = {10, 50, 120, 200, 120, 50, 10};
    for (int y = 0; y < 7; ++y) EXPECT_EQ(r[sp::Column + y], column[y]) << y;
    // Beyond the picture the lines keep what they held.
    EXPECT_EQ(r[sp::Row + 9], 77);
    EXPECT_EQ(r[sp::Column + 7], 77);
}

TEST(MeasureStar, ThresholdIsTruncatedAndEqualValuesAreNotAbove) {
    // Min 0, max 201: threshold 100.5 -> 100; a value of 100 is an edge, 101 is not.
    const cv::Mat grey = picture(7, 3, [](int x, int y) {
        const int row[7] = {0, 100, 101, 201, 101, 100, 0};
        return y == 1 ? row[x] : 0;
    });
    StarProfileRecord r{};
    ASSERT_TRUE(MeasureStar(grey, r));
    EXPECT_EQ(r[sp::Left], 1);
    EXPECT_EQ(r[sp::Right], 5);
    EXPECT_EQ(r[sp::Top], 0);
    EXPECT_EQ(r[sp::Bottom], 2);
}

TEST(MeasureStar, FirstMaximumInRowOrder) {
    cv::Mat grey = picture(8, 6, [](int, int) { return 5; });
    grey.at<std::uint8_t>(4, 1) = 90;
    grey.at<std::uint8_t>(2, 6) = 90;  // earlier row: this one is the peak
    grey.at<std::uint8_t>(2, 3) = 90;  // same row, earlier column: this one
    StarProfileRecord r{};
    MeasureStar(grey, r);
    EXPECT_EQ(r[sp::PeakX], 3);
    EXPECT_EQ(r[sp::PeakY], 2);
}

// Runs off the edges: the top and left keep the last star's edges, widths
// and FWHM; the bottom and right stop one past the last pixel.
TEST(MeasureStar, EdgesOfThePicture) {
    struct Case {
        const char* what;
        int cx, cy;
        bool measured;
        int top, bottom, left, right;
    };
    const Case cases[] = {
        {"crosses the top", 4, 0, false, 77, 77, 77, 77},
        {"crosses the left", 0, 3, false, 77, 77, 77, 77},
        {"reaches the bottom", 4, 6, true, 4, 7, 2, 6},
        {"reaches the right", 8, 3, true, 1, 5, 6, 9},
        {"two rows in from the top", 4, 2, true, 0, 4, 2, 6},
    };
    for (const Case& c : cases) {
        const cv::Mat grey = crossStar(9, 7, c.cx, c.cy, {120, 50});
        StarProfileRecord r = sentinelRecord();
        EXPECT_EQ(MeasureStar(grey, r), c.measured) << c.what;
        EXPECT_EQ(r[sp::Top], c.top) << c.what;
        EXPECT_EQ(r[sp::Bottom], c.bottom) << c.what;
        EXPECT_EQ(r[sp::Left], c.left) << c.what;
        EXPECT_EQ(r[sp::Right], c.right) << c.what;
        // The peak and the lines through it are taken in every case.
        EXPECT_EQ(r[sp::Peak], 200) << c.what;
        EXPECT_EQ(r[sp::PeakX], c.cx) << c.what;
        EXPECT_EQ(r[sp::PeakY], c.cy) << c.what;
        EXPECT_EQ(r[sp::Row + c.cx], 200) << c.what;
        if (!c.measured) {
            EXPECT_EQ(r[sp::HorizontalWidth], 77) << c.what;
            EXPECT_EQ(r[sp::VerticalWidth], 77) << c.what;
            EXPECT_EQ(r[sp::Fwhm], 77) << c.what;
        } else {
            EXPECT_EQ(r[sp::VerticalWidth], c.bottom - c.top) << c.what;
            EXPECT_EQ(r[sp::HorizontalWidth], c.right - c.left) << c.what;
        }
    }
}

TEST(MeasureStar, StarAtTheBottomOfTheMagnifiedViewGetsEdge200) {
    // A bright band over the lowest ten rows of a 200 x 200 view.
    const cv::Mat grey =
        picture(200, 200, [](int x, int y) { return y >= 190 && x >= 95 && x < 105 ? 250 : 20; });
    StarProfileRecord r{};
    ASSERT_TRUE(MeasureStar(grey, r));
    EXPECT_EQ(r[sp::PeakY], 190);
    EXPECT_EQ(r[sp::Top], 189);
    EXPECT_EQ(r[sp::Bottom], 200);
    EXPECT_EQ(r[sp::VerticalWidth], 11);
    EXPECT_EQ(r[sp::HorizontalWidth], 11);  // 94 ... 105
    EXPECT_EQ(r[sp::Fwhm], fwhmFromWidths(11, 11));
}

TEST(MeasureStar, FlatPictureHasNoWidth) {
    const cv::Mat grey = picture(5, 5, [](int, int) { return 33; });
    StarProfileRecord r = sentinelRecord();
    ASSERT_TRUE(MeasureStar(grey, r));
    EXPECT_EQ(r[sp::PeakX], 0);
    EXPECT_EQ(r[sp::PeakY], 0);
    EXPECT_EQ(r[sp::PeakIntensity], 0);
    EXPECT_EQ(r[sp::HorizontalWidth], 0);
    EXPECT_EQ(r[sp::VerticalWidth], 0);
    EXPECT_EQ(r[sp::Fwhm], 0);
}

TEST(MagnifyStar, SquareAroundThePickInsideTheWindow) {
    const cv::Mat window(200, 800, CV_8UC3, cv::Scalar::all(0));
    struct Case {
        cv::Point pick;
        cv::Rect square;
    };
    const Case cases[] = {
        {{20, 20}, {0, 0, 40, 40}},
        {{400, 100}, {380, 80, 40, 40}},
        {{790, 190}, {770, 170, 30, 30}},  // the part inside the window
        {{5, 5}, {0, 0, 25, 25}},          // the assistant raises such a pick first
    };
    for (const Case& c : cases) {
        const MagnifiedStar m = magnifyStar(window, c.pick, false);
        EXPECT_EQ(m.square, c.square) << c.pick;
        EXPECT_EQ(m.colour.size(), cv::Size(200, 200));
        EXPECT_EQ(m.grey.size(), cv::Size(200, 200));
    }
    EXPECT_TRUE(magnifyStar(window, {900, 100}, false).square.empty());
}

TEST(MagnifyStar, NearestGivesBlocksBilinearBlends) {
    cv::Mat window(200, 800, CV_8UC3, cv::Scalar::all(0));
    window.at<cv::Vec3b>(20, 20) = cv::Vec3b(255, 255, 255);
    const MagnifiedStar nearest = magnifyStar(window, {20, 20}, true);
    // Window pixel (20, 20) is pixel (20, 20) of the square: view pixels 100 ... 104.
    for (int v = 100; v < 105; ++v) {
        EXPECT_EQ(nearest.grey.at<std::uint8_t>(v, v), 255) << v;
        EXPECT_EQ(nearest.grey.at<std::uint8_t>(v, 99), 0) << v;
        EXPECT_EQ(nearest.grey.at<std::uint8_t>(105, v), 0) << v;
    }
    const MagnifiedStar bilinear = magnifyStar(window, {20, 20}, false);
    EXPECT_LT(bilinear.grey.at<std::uint8_t>(100, 100), 255);
    EXPECT_GT(bilinear.grey.at<std::uint8_t>(102, 99), 0);  // light spills over the block's edge
    EXPECT_EQ(bilinear.grey.at<std::uint8_t>(102, 102), 255);
}

TEST(MagnifyStar, GreyWeightsFollowTheStoredChannelOrder) {
    struct Case {
        cv::Vec3b stored;
        int grey;
    };
    // 0.299 on the first stored channel, 0.587 on the second, 0.114 on the third.
    const Case cases[] = {
        {{255, 0, 0}, 76}, {{0, 255, 0}, 150}, {{0, 0, 255}, 29}, {{100, 100, 100}, 100}};
    for (const Case& c : cases) {
        const cv::Mat window(200, 800, CV_8UC3, cv::Scalar(c.stored[0], c.stored[1], c.stored[2]));
        EXPECT_EQ(magnifyStar(window, {100, 100}, true).grey.at<std::uint8_t>(50, 50), c.grey)
            << c.stored;
    }
}

TEST(FocusPlots, PointsAndTheWrapAfter301) {
    std::int32_t column = 0;
    FocusPlotStep step = nextPlotStep(column, 13, 200);
    EXPECT_EQ(step.fwhm, cv::Point(0, 115));  // 128 - 13
    EXPECT_EQ(step.peak, cv::Point(0, 27));   // (255 - 200) / 2, integer division
    EXPECT_FALSE(step.wrapped);
    EXPECT_EQ(column, 1);
    for (int i = 1; i < 300; ++i) EXPECT_FALSE(nextPlotStep(column, 0, 0).wrapped) << i;
    EXPECT_EQ(column, 300);
    step = nextPlotStep(column, 128, 255);
    EXPECT_EQ(step.fwhm, cv::Point(300, 0));  // the 301st point is still drawn
    EXPECT_EQ(step.peak, cv::Point(300, 0));
    EXPECT_TRUE(step.wrapped);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(nextPlotStep(column, 1, 1).fwhm, cv::Point(0, 127));
}

class FocusAssistantTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetAppState();
        // A palette that swaps dark and light: entry i = 255 - i.
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c)
                App.StarPalette[static_cast<std::size_t>(i * 3 + c)] =
                    static_cast<std::uint8_t>(255 - i);
    }
    // A grey window with a round star at (x, y).
    static cv::Mat windowWithStar(int x, int y) {
        cv::Mat window(200, 800, CV_8UC3, cv::Scalar::all(20));
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const int v = std::max(20, 220 - 40 * (dx * dx + dy * dy));
                window.at<cv::Vec3b>(y + dy, x + dx) = cv::Vec3b::all(static_cast<std::uint8_t>(v));
            }
        return window;
    }
};

TEST_F(FocusAssistantTest, PickNearTheCornerIsRaisedTo20) {
    App.FocusPickX = 5;
    App.FocusPickY = 5;
    const FocusAssistantView view = FocusAssistant(windowWithStar(22, 21));
    EXPECT_EQ(App.FocusPickX, 20);
    EXPECT_EQ(App.FocusPickY, 20);
    EXPECT_EQ(view.square, cv::Rect(0, 0, 40, 40));  // starts at the window's corner
    // The star's peak (22, 21) lands at 5 x (22, 21) plus the bilinear centre.
    EXPECT_NEAR(App.StarProfile[sp::PeakX], 112, 3);
    EXPECT_NEAR(App.StarProfile[sp::PeakY], 107, 3);
}

TEST_F(FocusAssistantTest, MeasuresColoursCirclesAndPlots) {
    App.FocusPickX = 400;
    App.FocusPickY = 100;
    App.FocusNearest = 1;
    App.FocusPlotColumn = 7;
    const FocusAssistantView view = FocusAssistant(windowWithStar(400, 100));
    EXPECT_TRUE(view.widthsMeasured);
    // Min 20, max 220: threshold 120. Along the row and the column through
    // the peak three window pixels lie above it (180, 220, 180): fifteen view
    // pixels with nearest magnification, so each width is 16.
    EXPECT_EQ(App.StarProfile[sp::Peak], 220);
    EXPECT_EQ(App.StarProfile[sp::Minimum], 20);
    EXPECT_EQ(App.StarProfile[sp::HorizontalWidth], 16);
    EXPECT_EQ(App.StarProfile[sp::VerticalWidth], 16);
    EXPECT_EQ(view.fwhm, 16);
    EXPECT_EQ(view.peakIntensity, 200);
    EXPECT_EQ(view.plot.fwhm, cv::Point(7, 112));
    EXPECT_EQ(view.plot.peak, cv::Point(7, 27));
    EXPECT_EQ(App.FocusPlotColumn, 8);

    // The view is coloured through the palette: the dark sky shows light.
    ASSERT_EQ(view.star.size(), cv::Size(200, 200));
    EXPECT_EQ(view.star.at<cv::Vec3b>(5, 5), cv::Vec3b::all(235));
    // A red circle of radius 5 around the peak.
    const int px = App.StarProfile[sp::PeakX], py = App.StarProfile[sp::PeakY];
    EXPECT_EQ(view.star.at<cv::Vec3b>(py, px + 5), cv::Vec3b(0, 0, 255));
    EXPECT_EQ(view.star.at<cv::Vec3b>(py - 5, px), cv::Vec3b(0, 0, 255));
    EXPECT_NE(view.star.at<cv::Vec3b>(py, px), cv::Vec3b(0, 0, 255));
}

TEST_F(FocusAssistantTest, StarCrossingTheTopKeepsTheLastWidths) {
    App.FocusPickX = 400;
    App.FocusPickY = 100;
    FocusAssistant(windowWithStar(400, 100));
    const int fwhm = App.StarProfile[sp::Fwhm];
    // Now the brightest light sits on the square's top edge.
    App.FocusPickY = 40;
    const FocusAssistantView view = FocusAssistant(windowWithStar(400, 20));
    EXPECT_FALSE(view.widthsMeasured);
    EXPECT_EQ(App.StarProfile[sp::Fwhm], fwhm);
    EXPECT_EQ(view.fwhm, fwhm);
    EXPECT_EQ(App.StarProfile[sp::PeakY], 0);  // the peak is updated
}

TEST(StarProfilePicture, LinesAtTheirPlaces) {
    StarProfileRecord r{};
    r[sp::Minimum] = 50;
    r[sp::PeakX] = 100;
    r[sp::Left] = 90;
    r[sp::Right] = 110;
    for (int i = 0; i < 200; ++i) r[sp::Row + i] = static_cast<std::uint8_t>(i < 60 ? 100 : 250);
    cv::Mat canvas(130, 192, CV_8UC3, cv::Scalar(1, 2, 3));
    drawStarProfile(canvas, r);
    const cv::Vec3b black(0, 0, 0), green(0, 128, 0), red(0, 0, 255), yellow(0, 255, 255);
    EXPECT_EQ(canvas.at<cv::Vec3b>(0, 150), green);    // the box's top edge
    EXPECT_EQ(canvas.at<cv::Vec3b>(70, 0), green);     // its left edge
    EXPECT_EQ(canvas.at<cv::Vec3b>(100, 30), green);   // the row's values, 100 down
    EXPECT_EQ(canvas.at<cv::Vec3b>(120, 170), black);  // 250 is clipped to 192, off this canvas
    EXPECT_EQ(canvas.at<cv::Vec3b>(50, 20), red);      // the minimum across
    EXPECT_EQ(canvas.at<cv::Vec3b>(20, 100), yellow);  // the peak's column
    EXPECT_EQ(canvas.at<cv::Vec3b>(20, 90), red);      // the edges
    EXPECT_EQ(canvas.at<cv::Vec3b>(20, 110), red);
    EXPECT_EQ(canvas.at<cv::Vec3b>(20, 95), black);  // the field is cleared
}

TEST(FocusRender, ChosenByModelOutsideTheFocusRoutines) {
    EXPECT_EQ(focusRenderForModel("NVX42"), FocusWindowKind::StripBayer);
    EXPECT_EQ(focusRenderForModel("NVX42PRO"), FocusWindowKind::StripBayer);
    EXPECT_EQ(focusRenderForModel("NVX34"), FocusWindowKind::Rows);
    EXPECT_EQ(focusRenderForModel("NVX34PRO"), FocusWindowKind::Rows);
    // The colour strips of other families show grey here.
    EXPECT_EQ(focusRenderForModel("NVX37"), FocusWindowKind::Strip);
    EXPECT_EQ(focusRenderForModel(""), FocusWindowKind::Strip);
}

}  // namespace
}  // namespace vesto
