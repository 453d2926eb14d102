/*
 * Renders synthetic frames of 16-bit samples and compares the picture and its 196 x 128 thumbnail
 * with values worked out by hand or with the same result built in separate passes. Samples pass
 * through a stretch table to grey, may be demosaicked into colour and may get marks drawn on top;
 * the thumbnail shows the finished picture. For plain grey pictures the renderer also returns a
 * histogram, which must equal the one countHistogram makes. Pixels are stored blue, green, red, so
 * expected colours are written in that order.
 */
#include "display/capture_render.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <string>

#include "display/area_resize.h"
#include "display/grey_fill.h"
#include "display/histogram.h"
#include "display/overlay_text.h"
#include "display/stretch.h"
#include "test_frame.h"

namespace vesto {
namespace {

using test::TestFrame;

// White comes before black, as in buildStretchLut. Both have the same type, so swapped arguments
// would still compile.
StretchTable tableFor(std::uint16_t white, std::uint16_t black) {
    StretchTable lut{};
    buildStretchLut(lut, white, black);
    return lut;
}

// Takes x before y, while at() wants the row first. The matrix must be CV_8UC3, since at() does
// not convert the type.
cv::Vec3b px(const cv::Mat& m, int x, int y) {
    return m.at<cv::Vec3b>(y, x);
}

TEST(CaptureRender, GreyPictureIsTheTableEntryInAllThreeChannels) {
    // Odd width, so rows end in the tail of the four-pixel loop.
    TestFrame frame(5, 2);
    const std::uint16_t values[10] = {0, 999, 1000, 1001, 1050, 1099, 1100, 26600, 40000, 65535};
    // The values follow (sample - 1000) x 256 / 100, truncated and limited to 0 ... 255: 1001
    // gives 2.56 and so 2, 1050 gives 128, 1099 gives 253.44 and so 253, and 1100 would give 256
    // but stays at 255.
    const std::uint8_t grey[10] = {0, 0, 0, 2, 128, 253, 255, 255, 255, 255};
    for (int i = 0; i < 10; ++i) frame.set(i % 5, i / 5, values[i]);
    cv::Mat picture, thumb;
    renderCaptureFrame(frame.data(), 5, 2, tableFor(1100, 1000), {}, picture, thumb);
    ASSERT_EQ(picture.size(), cv::Size(5, 2));
    ASSERT_EQ(picture.type(), CV_8UC3);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(px(picture, i % 5, i / 5), cv::Vec3b::all(grey[i])) << "sample " << values[i];
}

TEST(CaptureRender, ReadsSamplesLowByteFirst) {
    // The first pair is 0x1200 and the second 0x0034, which show as 0x12 and 0. Read high byte
    // first they would be 0x0012 and 0x3400 and show as 0 and 0x34.
    const std::uint8_t bytes[8] = {0x00, 0x12, 0x34, 0x00, 0xFF, 0xFF, 0x00, 0x80};
    cv::Mat picture, thumb;
    renderCaptureFrame(bytes, 4, 1, tableFor(65535, 0), {}, picture, thumb);
    EXPECT_EQ(px(picture, 0, 0), cv::Vec3b::all(0x12));
    EXPECT_EQ(px(picture, 1, 0), cv::Vec3b::all(0x00));
    EXPECT_EQ(px(picture, 2, 0), cv::Vec3b::all(0xFF));
    EXPECT_EQ(px(picture, 3, 0), cv::Vec3b::all(0x80));
}

// Only three exact names have a pattern of their own. Any other text here, including a lower-case
// name, NVX45L and the empty string, falls back to BayerBG.
TEST(CaptureRender, BayerCodeByModel) {
    struct Case {
        const char* model;
        int code;
    };
    const Case cases[] = {
        {"NVX42L", cv::COLOR_BayerGR2BGR}, {"NVX45", cv::COLOR_BayerGR2BGR},
        {"NVX57", cv::COLOR_BayerGB2BGR},  {"NVX42", cv::COLOR_BayerBG2BGR},
        {"NVX53", cv::COLOR_BayerBG2BGR},  {"NVX45L", cv::COLOR_BayerBG2BGR},
        {"nvx57", cv::COLOR_BayerBG2BGR},  {"", cv::COLOR_BayerBG2BGR},
    };
    for (const Case& c : cases) EXPECT_EQ(bayerCodeForModel(c.model), c.code) << c.model;
    EXPECT_EQ(cv::COLOR_BayerGR2BGR, 49);
    EXPECT_EQ(cv::COLOR_BayerGB2BGR, 47);
    EXPECT_EQ(cv::COLOR_BayerBG2BGR, 46);
}

// A mosaic of a flat scene (red 200, green 100, blue 50 after the stretch)
// laid out with the given colour at each place of the top-left 2 x 2 cell.
TestFrame flatMosaic(const char cell[4]) {
    return TestFrame(8, 8, [&](int x, int y) -> std::uint16_t {
        // The cell is read row by row: x = 1, y = 0 is letter 1, and x = 0, y = 1 is letter 2. A
        // letter other than R or G counts as blue.
        switch (cell[(y % 2) * 2 + x % 2]) {
            case 'R':
                return 200 * 256;
            case 'G':
                return 100 * 256;
            default:
                return 50 * 256;
        }
    });
}

// OpenCV names a Bayer pattern after the second and third pixels of the second row, not after the
// top-left cell. Rows RGRG and GBGB therefore go with BayerBG, which is why the cell strings here
// do not look like the names of the codes.
TEST(CaptureRender, ColourSensorsAreDemosaickedWithTheirModelsPattern) {
    // The top-left cell each model's sensor starts with.
    struct Case {
        const char* model;
        const char* cell;
    };
    const Case cases[] = {
        {"NVX42L", "GBRG"}, {"NVX45", "GBRG"}, {"NVX57", "GRBG"}, {"NVX53", "RGGB"}};
    for (const Case& c : cases) {
        const TestFrame frame = flatMosaic(c.cell);
        CaptureRenderOptions options;
        options.colorCamera = true;
        options.binMode = 1;
        options.bayerCode = bayerCodeForModel(c.model);
        cv::Mat picture, thumb;
        renderCaptureFrame(frame.data(), 8, 8, tableFor(65535, 0), options, picture, thumb);
        // Stays two pixels away from every border, so the way edge pixels are filled in is not
        // part of this check.
        for (int y = 2; y < 6; ++y)
            for (int x = 2; x < 6; ++x)
                EXPECT_EQ(px(picture, x, y), cv::Vec3b(50, 100, 200))
                    << c.model << " at " << x << "," << y;
    }
}

TEST(CaptureRender, LargeColourFramesEqualTheWholeFrameConversion) {
    // A large frame is converted in chunks of rows on both cores; the picture
    // must be the conversion of the whole grey frame and the thumbnail its
    // reduction, for every pattern and for heights that end a chunk short.
    cv::RNG rng(9);
    const StretchTable lut = tableFor(50000, 3000);
    for (const cv::Size size :
         {cv::Size(1001, 757), cv::Size(4144, 300), cv::Size(300, 131), cv::Size(640, 162)}) {
        TestFrame frame(size.width, size.height);
        // Random samples make neighbouring rows differ, so a chunk converted without the rows next
        // to it would show up at the seam. A flat frame would hide that.
        for (auto& s : frame.samples) s = static_cast<std::uint16_t>(rng.uniform(0, 65536));
        for (const char* model : {"NVX42L", "NVX57", "NVX53"}) {
            CaptureRenderOptions options;
            // binMode keeps its default, so the comparison with a colour conversion holds only
            // while that default allows colour.
            options.colorCamera = true;
            options.bayerCode = bayerCodeForModel(model);
            cv::Mat picture, thumb, grey, expected, expectedThumb;
            renderCaptureFrame(frame.data(), size.width, size.height, lut, options, picture, thumb);
            stretchToGrey(frame.data(), size.width, size.height, lut, grey);
            cv::cvtColor(grey, expected, options.bayerCode);
            // The expected thumbnail comes from resizeArea and not from cv::resize, whose rounding
            // may differ by one, because equality here must be exact.
            resizeArea(expected, expectedThumb, {196, 128});
            // The comparison gives a three-channel mask, and countNonZero accepts one channel
            // only. It is stored as a Mat first because reshape is a member of Mat, not of the
            // comparison expression.
            const cv::Mat pictureDiffers = picture != expected;
            const cv::Mat thumbDiffers = thumb != expectedThumb;
            EXPECT_EQ(cv::countNonZero(pictureDiffers.reshape(1)), 0) << size << model;
            EXPECT_EQ(cv::countNonZero(thumbDiffers.reshape(1)), 0) << size << model;
        }
    }
}

TEST(CaptureRender, ColourOnlyAtBinOneWithColorCameraTicked) {
    const TestFrame frame = flatMosaic("RGGB");
    struct Case {
        bool colorCamera;
        int bin;
        bool colour;
    };
    const Case cases[] = {
        {true, 1, true}, {true, 2, false}, {true, 3, false}, {true, 4, false}, {false, 1, false}};
    for (const Case& c : cases) {
        CaptureRenderOptions options;
        options.colorCamera = c.colorCamera;
        options.binMode = c.bin;
        options.bayerCode = bayerCodeForModel("NVX53");
        cv::Mat picture, thumb;
        renderCaptureFrame(frame.data(), 8, 8, tableFor(65535, 0), options, picture, thumb);
        // Place (3, 3) is letter 1 x 2 + 1 = 3 of RGGB. Without demosaicking its own sample of 50
        // fills all three channels, so colour and grey are easy to tell apart here.
        const cv::Vec3b p = px(picture, 3, 3);  // a blue place of the mosaic
        if (c.colour)
            EXPECT_EQ(p, cv::Vec3b(50, 100, 200)) << c.bin;
        else
            EXPECT_EQ(p, cv::Vec3b::all(50)) << c.bin << " " << c.colorCamera;
    }
}

TEST(CaptureRender, ImageAreaBoxIsGreenOnePixelIncludingBothCorners) {
    const TestFrame frame(12, 10, 0);
    CaptureRenderOptions options;
    options.imageAreaBox = true;
    // A cv::Rect normally excludes its right and bottom edges, but the box is drawn through x +
    // width and y + height. A width of 6 therefore gives an outline 7 pixels wide, and a height of
    // 4 one 5 pixels high.
    options.imageArea = cv::Rect(2, 3, 6, 4);  // corners (2,3) and (8,7)
    cv::Mat picture, thumb;
    renderCaptureFrame(frame.data(), 12, 10, tableFor(65535, 0), options, picture, thumb);
    const cv::Vec3b green(0, 255, 0), black(0, 0, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool onEdge = ((x == 2 || x == 8) && y >= 3 && y <= 7) ||
                                ((y == 3 || y == 7) && x >= 2 && x <= 8);
            EXPECT_EQ(px(picture, x, y), onEdge ? green : black) << x << "," << y;
        }
}

TEST(CaptureRender, ThumbnailIsAreaInterpolatedAndShowsTheMarks) {
    // 4 x 4 blocks map to one thumbnail pixel; one column in four is bright,
    // so area averaging gives a quarter of it (a bilinear pick would give 0).
    const TestFrame frame(784, 512,
                          [](int x, int) -> std::uint16_t { return x % 4 == 0 ? 240 * 256 : 0; });
    cv::Mat picture, thumb;
    renderCaptureFrame(frame.data(), 784, 512, tableFor(65535, 0), {}, picture, thumb);
    ASSERT_EQ(thumb.size(), cv::Size(196, 128));
    ASSERT_EQ(thumb.type(), CV_8UC3);
    EXPECT_EQ(px(thumb, 0, 0), cv::Vec3b::all(60));
    EXPECT_EQ(px(thumb, 195, 127), cv::Vec3b::all(60));

    CaptureRenderOptions boxed;
    boxed.imageAreaBox = true;
    // Thumbnail pixel (50, 10) covers columns 200 to 203 and rows 40 to 43. The green line fills
    // row 40 and the other three rows hold one 240 each, so green averages (4 x 255 + 3 x 240) /
    // 16, about 109, and red 720 / 16 = 45. Pixel (150, 120) lies outside the box and stays at 60.
    boxed.imageArea = cv::Rect(40, 40, 400, 400);
    cv::Mat boxedPicture, boxedThumb;
    renderCaptureFrame(frame.data(), 784, 512, tableFor(65535, 0), boxed, boxedPicture, boxedThumb);
    // The box's top edge runs through thumbnail row 10: green rises, red stays.
    const cv::Vec3b edge = px(boxedThumb, 50, 10);
    EXPECT_GT(edge[1], 60);
    EXPECT_LT(edge[2], 60);
    EXPECT_EQ(px(boxedThumb, 150, 120), cv::Vec3b::all(60));
}

TEST(CaptureRender, PlainThumbnailAndHistogramTakenOnTheWayEqualTheirOwnPasses) {
    // The grey picture without marks is reduced and counted band by band while
    // it is rendered; the results must be the reduction of the finished
    // picture and the histogram of the frame. Sizes split between both cores
    // or not, with rows that fall to neither band's thumbnail rows.
    cv::RNG rng(7);
    for (cv::Size size : {cv::Size(1001, 757), cv::Size(300, 129), cv::Size(4144, 300)}) {
        TestFrame frame(size.width, size.height);
        for (auto& s : frame.samples) s = static_cast<std::uint16_t>(rng.uniform(0, 65536));
        cv::Mat picture, thumb, expected;
        const CaptureRenderResult result = renderCaptureFrame(
            frame.data(), size.width, size.height, tableFor(40000, 2000), {}, picture, thumb);
        resizeArea(picture, expected, {196, 128});
        ASSERT_EQ(thumb.size(), cv::Size(196, 128));
        cv::Mat differs = thumb != expected;
        EXPECT_EQ(cv::countNonZero(differs.reshape(1)), 0) << size;
        HistogramBins bins{};
        countHistogram(frame.data(), size.width, size.height, bins);
        // Must stop the test when it fails, because the next line dereferences the optional.
        ASSERT_TRUE(result.histogram.has_value()) << size;
        EXPECT_EQ(*result.histogram, bins) << size;
    }
}

// With colour, noise analysis or the box the result carries no histogram, so a caller has to test
// for it and run countHistogram itself when it is empty.
TEST(CaptureRender, PicturesInColourOrWithMarksLeaveTheHistogramToItsOwnPass) {
    const TestFrame frame(784, 512, 1234);
    CaptureRenderOptions colour;
    colour.colorCamera = true;
    CaptureRenderOptions noise;
    noise.noiseAnalysis = true;
    CaptureRenderOptions box;
    box.imageAreaBox = true;
    box.imageArea = cv::Rect(2, 2, 700, 500);
    for (const CaptureRenderOptions& options : {colour, noise, box}) {
        cv::Mat picture, thumb;
        EXPECT_FALSE(
            renderCaptureFrame(frame.data(), 784, 512, tableFor(65535, 0), options, picture, thumb)
                .histogram.has_value());
    }
}

TEST(CaptureRender, ThumbnailOfAnyFrameSizeIs196By128) {
    // The sizes cover shrinking both ways, enlarging both ways, and 4144 x 41, which shrinks
    // across but grows from 41 to 128 rows. The frames are flat, so the expected grey does not
    // depend on the interpolation.
    for (cv::Size size : {cv::Size(1000, 1000), cv::Size(97, 13), cv::Size(4144, 41)}) {
        const TestFrame frame(size.width, size.height, 1234);
        cv::Mat picture, thumb;
        renderCaptureFrame(frame.data(), size.width, size.height, tableFor(65535, 0), {}, picture,
                           thumb);
        EXPECT_EQ(picture.size(), size);
        EXPECT_EQ(thumb.size(), cv::Size(196, 128));
        EXPECT_EQ(px(thumb, 100, 60), cv::Vec3b::all(1234 / 256));
    }
}

TEST(CaptureRender, DrawsIntoARegionOfALargerBitmapInPlace) {
    cv::Mat bitmap(6, 8, CV_8UC3, cv::Scalar(1, 2, 3));
    cv::Mat region = bitmap(cv::Rect(0, 0, 4, 2));
    const TestFrame frame(4, 2, 0x7700);
    cv::Mat thumb;
    renderCaptureFrame(frame.data(), 4, 2, tableFor(65535, 0), {}, region, thumb);
    // The region already has the frame's size and type, so the output must reuse its memory. A new
    // buffer would leave the larger bitmap unpainted. The two pixels checked last lie just right
    // of and just below the region, and would change if rows were written without regard to the
    // bitmap's longer stride.
    EXPECT_EQ(region.data, bitmap.data);
    EXPECT_EQ(px(bitmap, 3, 1), cv::Vec3b::all(0x77));
    EXPECT_EQ(px(bitmap, 4, 1), cv::Vec3b(1, 2, 3));
    EXPECT_EQ(px(bitmap, 0, 2), cv::Vec3b(1, 2, 3));
}

TEST(CaptureRender, NoiseAnalysisRunsOnlyWhenTicked) {
    const TestFrame frame(90, 90, 1000);
    CaptureRenderOptions options;
    options.font = makeOverlayFont();
    cv::Mat picture, thumb;
    EXPECT_FALSE(
        renderCaptureFrame(frame.data(), 90, 90, tableFor(65535, 0), options, picture, thumb)
            .noise);
    // 1000 x 256 / 65535 is 3.9, cut to 3. The same pixel is read again after the second call,
    // where it must have turned red.
    EXPECT_EQ(px(picture, 10, 10), cv::Vec3b::all(3));
    options.noiseAnalysis = true;
    const CaptureRenderResult result =
        renderCaptureFrame(frame.data(), 90, 90, tableFor(65535, 0), options, picture, thumb);
    ASSERT_TRUE(result.noise);
    EXPECT_EQ(px(picture, 10, 10), cv::Vec3b(0, 0, 255));  // corner of the first box
}

TEST(CaptureRender, StatusText) {
    EXPECT_EQ(frameSizeText(3352, 2532), "X=3352 Y=2532");
}

}  // namespace
}  // namespace vesto
