/*
 * Checks where the overscan rectangles lie and how the level inside one is averaged. Preview and
 * focus rectangles are looked up by model name, while the capture rectangle is picked by bin from
 * the arrays of a ModelRecord. These lookups return an optional rectangle, and measureOverscan
 * accepts an optional too, so a lookup that finds nothing can end as the outcome NoRectangle
 * instead of a level.
 */
#include "display/overscan.h"

#include <gtest/gtest.h>

#include "test_frame.h"

namespace vesto {
namespace {

using test::TestFrame;

TEST(Overscan, PreviewAndFocusRectanglesByModel) {
    struct Case {
        const char* model;
        cv::Rect preview, focus;
    };
    const Case cases[] = {
        {"NVX31", {535, 3, 7, 350}, {1070, 8, 15, 180}},
        {"NVX31PRO", {716, 2, 15, 500}, {1424, 10, 10, 180}},
        {"VIS5P", {716, 2, 15, 500}, {1424, 10, 10, 180}},
        {"VIS3P", {716, 2, 15, 500}, {1424, 10, 10, 180}},
        {"NVX34", {398, 2, 15, 280}, {787, 10, 10, 180}},
        {"NVX34PRO", {398, 2, 15, 280}, {787, 10, 10, 180}},
        {"NVX42", {777, 2, 7, 480}, {787, 10, 10, 180}},
        {"NVX42PRO", {777, 2, 7, 480}, {787, 10, 10, 180}},
        {"NVX42L", {790, 25, 7, 480}, {1590, 50, 7, 180}},
        {"NVX45", {874, 4, 7, 600}, {3486, 30, 7, 180}},
        {"NVX53", {670, 25, 7, 960}, {1350, 50, 7, 180}},
        {"NVX57", {2, 3, 7, 650}, {4072, 12, 7, 180}},
        {"NVX59", {804, 20, 7, 1120}, {1610, 50, 7, 180}},
        {"NVX64", {3, 5, 8, 745}, {14, 5, 7, 180}},
        {"NVX66", {790, 25, 7, 480}, {26, 10, 7, 180}},
        {"NVX73", {850, 8, 7, 500}, {3365, 20, 7, 180}},
        {"NVX75", {500, 8, 7, 350}, {2000, 20, 7, 180}},
        {"NVX78", {710, 8, 7, 555}, {2820, 20, 7, 180}},
        {"KR770", {710, 8, 7, 555}, {2820, 20, 7, 180}},
        {"NVX79", {14, 6, 848, 675}, {49, 23, 7, 180}},
        {"NVXW4K", {790, 25, 7, 480}, {790, 25, 7, 180}},
    };
    for (const Case& c : cases) {
        // An absent row has to end the test here, because the next line dereferences the optional.
        ASSERT_TRUE(previewOverscanRect(c.model)) << c.model;
        EXPECT_EQ(*previewOverscanRect(c.model), c.preview) << c.model;
        EXPECT_EQ(*focusOverscanRect(c.model), c.focus) << c.model;
    }
    // Models without a row, and no model at all.
    for (const char* model : {"NVX31E", "NVX37", "NVX45L", "NVX68", "NVX000", "", "nvx42"}) {
        // A name must match in full and in case: NVX45L does not fall back to the NVX45 row, and
        // nvx42 does not find NVX42.
        EXPECT_FALSE(previewOverscanRect(model)) << model;
        EXPECT_FALSE(focusOverscanRect(model)) << model;
    }
}

TEST(Overscan, CaptureRectangleOfTheBin) {
    ModelRecord m;
    // Entry i belongs to bin i + 1, so bin 4 reads index 3 of each array and gives 790, 25, 7,
    // 480.
    m.OverscanX = {3160, 1590, 0, 790};
    m.OverscanY = {100, 50, 0, 25};
    m.OverscanWidth = {30, 15, 0, 7};
    m.OverscanHeight = {1950, 925, 0, 480};
    EXPECT_EQ(*captureOverscanRect(m, 1), cv::Rect(3160, 100, 30, 1950));
    EXPECT_EQ(*captureOverscanRect(m, 2), cv::Rect(1590, 50, 15, 925));
    EXPECT_EQ(*captureOverscanRect(m, 4), cv::Rect(790, 25, 7, 480));
    EXPECT_FALSE(captureOverscanRect(m, 0));  // no capture yet
    // Bin 5 would be index 4, one past the four entries, so it must give no rectangle.
    EXPECT_FALSE(captureOverscanRect(m, 5));
}

TEST(Overscan, LevelIsTheTruncatedMeanOfTheClippedRectangle) {
    // Columns 8 and 9 hold 1000 and 1003: mean 1001.5 -> 1001.
    const TestFrame f(10, 6, [](int x, int) -> std::uint16_t {
        return x == 8 ? 1000 : x == 9 ? 1003 : 5000;
    });
    // The 5000 around the two columns exposes a shifted rectangle: one column further left would
    // average 3000.
    OverscanMeasure m = measureOverscan(f.data(), 10, 6, cv::Rect(8, 1, 2, 4));
    EXPECT_EQ(m.outcome, OverscanOutcome::Measured);
    EXPECT_EQ(m.level, 1001);
    m = measureOverscan(f.data(), 10, 6, cv::Rect(8, 0, 30, 100));  // clipped to 2 x 6
    EXPECT_EQ(m.level, 1001);
    // Column 20 lies past the 10 columns, so clipping leaves no sample to divide by.
    m = measureOverscan(f.data(), 10, 6, cv::Rect(20, 0, 5, 5));
    EXPECT_EQ(m.outcome, OverscanOutcome::OutsideFrame);
    m = measureOverscan(f.data(), 10, 6, std::nullopt);
    EXPECT_EQ(m.outcome, OverscanOutcome::NoRectangle);
}

}  // namespace
}  // namespace vesto
