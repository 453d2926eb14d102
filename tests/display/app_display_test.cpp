/*
 * Checks drawing and measuring that go through the shared App state: palettes, stretch table,
 * capture and preview rendering, histogram and overscan level. Tests that need a frame write known
 * 16-bit samples into a mode buffer, set the App fields that matter, make the call and look at
 * single pixels or levels. BuildStretchLut has to run before a frame is rendered, and
 * DrawHistogram before AutoStretch, which is given no frame of its own.
 */
#include "display/app_display.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/app_state.h"

namespace vesto {
namespace {

class AppDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        // App outlives each test, so it is reset first; PrepareDisplay then loads the palettes
        // into the fresh state, and the reverse order would lose them.
        resetAppState();
        ASSERT_EQ(PrepareDisplay().status, PaletteLoadStatus::Loaded);
    }
    // Fills the start of a mode buffer with one sample value.
    static void fill(std::uint8_t* buffer, int count, std::uint16_t value) {
        // count is in samples of two bytes, low byte first: 0x1234 is stored as 0x34, 0x12. The
        // buffer must hold 2 * count bytes.
        for (int i = 0; i < count; ++i) {
            buffer[2 * i] = static_cast<std::uint8_t>(value);
            buffer[2 * i + 1] = static_cast<std::uint8_t>(value >> 8);
        }
    }
};

TEST_F(AppDisplay, PrepareDisplayLoadsBothPalettesAndTheFont) {
    EXPECT_EQ(App.StarPalette[3 * 200], 200);  // linear
    // Three bytes make an entry, in the order blue, green, red, so offset 2 is the red one.
    EXPECT_EQ(App.ThermalPalette[3 * 255 + 2], 255);
    EXPECT_EQ(App.ThermalPalette[3 * 128 + 2], 255);  // red at the middle
    EXPECT_EQ(App.ThermalPalette[3 * 128], 0);
    EXPECT_EQ(App.OverlayFont.hscale, 0.5);
    EXPECT_EQ(App.OverlayFont.lineType, 8);
    EXPECT_EQ(App.ThumbImage.size(), cv::Size(196, 128));
}

TEST_F(AppDisplay, StretchTableInTheState) {
    EXPECT_EQ(BuildStretchLut(1100, 1000), StretchBuild::Built);
    EXPECT_EQ(App.StretchLut[1050], 128);
    EXPECT_EQ(BuildStretchLut(1000, 1100), StretchBuild::LevelsOutOfOrder);
    // The refused levels leave the earlier table in place: 1050, halfway from 1000 to 1100, still
    // gives 128.
    EXPECT_EQ(App.StretchLut[1050], 128);
}

TEST_F(AppDisplay, CaptureRenderingFillsTheBitmapAndThumbnail) {
    App.DisplayBitmap.create(1000, 1000, CV_8UC3);
    // The bitmap is larger than the 400 x 300 frame and filled with 1, so pixels the frame does
    // not reach can be told apart.
    App.DisplayBitmap.setTo(cv::Scalar::all(1));
    fill(CaptureBuffer, 400 * 300, 0x4000);
    // With white at 65535 and black at 0 the sample 0x4000 is shown as 0x40.
    BuildStretchLut(65535, 0);
    App.BinMode = 2;
    App.FrameAreaX = 10;
    App.FrameAreaY = 20;
    App.FrameAreaWidth = 100;
    App.FrameAreaHeight = 50;
    CaptureRenderResult r;
    EXPECT_TRUE(RenderCaptureFrame(400, 300, {false, false, true}, &r).ok());
    EXPECT_FALSE(r.noise);
    // Drawn in the bitmap's top-left corner, the rest untouched.
    EXPECT_EQ(App.DisplayBitmap.size(), cv::Size(1000, 1000));
    // at takes the row, then the column: (299, 399) is the frame's last pixel, and the row below
    // it still holds 1.
    EXPECT_EQ(App.DisplayBitmap.at<cv::Vec3b>(299, 399), cv::Vec3b::all(0x40));
    EXPECT_EQ(App.DisplayBitmap.at<cv::Vec3b>(300, 399), cv::Vec3b::all(1));
    // Top right corner of the frame area: row 20, column 10 + 100.
    EXPECT_EQ(App.DisplayBitmap.at<cv::Vec3b>(20, 110), cv::Vec3b(0, 255, 0));
    EXPECT_EQ(App.ThumbImage.at<cv::Vec3b>(120, 190), cv::Vec3b::all(0x40));

    // A frame larger than the bitmap makes it that size.
    fill(CaptureBuffer, 1200 * 10, 0x4000);
    RenderCaptureFrame(1200, 10, {});
    // Only the width exceeds the old bitmap, yet the height drops to 10 as well: the bitmap takes
    // the frame's size, not the larger of each side.
    EXPECT_EQ(App.DisplayBitmap.size(), cv::Size(1200, 10));
}

TEST_F(AppDisplay, PixelsAViewStillHoldsAreNotDrawnOver) {
    // The bitmap already has the frame's size, so new pixels later on can only come from the
    // sharing, not from a change of size.
    App.DisplayBitmap.create(300, 400, CV_8UC3);
    App.DisplayBitmap.setTo(cv::Scalar::all(1));
    const std::uint8_t* own = App.DisplayBitmap.data;
    fill(CaptureBuffer, 400 * 300, 0x4000);
    BuildStretchLut(65535, 0);
    // Nobody else holds the bitmap: the frame is drawn into its pixels.
    RenderCaptureFrame(400, 300, {});
    EXPECT_EQ(App.DisplayBitmap.data, own);
    EXPECT_EQ(App.DisplayBitmap.at<cv::Vec3b>(0, 0), cv::Vec3b::all(0x40));
    // A view shows them: the next frame goes to new pixels, the view's stay.
    const cv::Mat shown = App.DisplayBitmap;
    // Copying a cv::Mat shares its pixels and counts one more holder; the raw pointer own counts
    // as none.
    fill(CaptureBuffer, 400 * 300, 0x2000);
    RenderCaptureFrame(400, 300, {});
    EXPECT_NE(App.DisplayBitmap.data, own);
    EXPECT_EQ(App.DisplayBitmap.at<cv::Vec3b>(0, 0), cv::Vec3b::all(0x20));
    EXPECT_EQ(shown.at<cv::Vec3b>(0, 0), cv::Vec3b::all(0x40));
}

TEST_F(AppDisplay, CaptureNoiseAnalysisSetsTheOverscanLevel) {
    fill(CaptureBuffer, 100 * 90, 2000);
    for (int y = 0; y < 90; ++y)  // the overscan columns 95-99 hold 517
        for (int x = 95; x < 100; ++x) {
            CaptureBuffer[2 * (y * 100 + x)] = 517 & 0xFF;
            CaptureBuffer[2 * (y * 100 + x) + 1] = 517 >> 8;
        }
    App.BinMode = 2;
    // Index 1 is the entry for bin 2, as index 0 is for bin 1.
    App.Model.OverscanX[1] = 95;
    App.Model.OverscanY[1] = 0;
    App.Model.OverscanWidth[1] = 5;
    App.Model.OverscanHeight[1] = 90;
    BuildStretchLut(65535, 0);
    CaptureRenderResult r;
    RenderCaptureFrame(100, 90, {false, true, false}, &r);
    ASSERT_TRUE(r.noise);
    EXPECT_EQ(App.OverscanLevel, 517);
    EXPECT_EQ(r.noise->boxes[4].mean, 2000.0f);
}

TEST_F(AppDisplay, PreviewRenderingFillsItsBitmap) {
    // create takes rows before columns, while RenderPreviewFrame takes the width first.
    App.PreviewBitmap.create(507, 780, CV_8UC3);
    fill(PreviewBuffer, 780 * 507, 0x2000);
    BuildStretchLut(65535, 0);
    RenderPreviewFrame(780, 507, 200, 100, 300, 300, {});
    EXPECT_EQ(App.PreviewBitmap.at<cv::Vec3b>(300, 200), cv::Vec3b(0, 0, 255));  // box left edge
    EXPECT_EQ(App.PreviewBitmap.at<cv::Vec3b>(10, 10), cv::Vec3b::all(0x20));
    EXPECT_EQ(App.ThumbImage.at<cv::Vec3b>(64, 98), cv::Vec3b::all(0x20));  // no box in it
}

TEST_F(AppDisplay, HistogramAndAutoStretchGoThroughTheState) {
    fill(FocusBuffer, 800 * 200, 0x1234);
    const HistogramPictures pictures = DrawHistogram(800, 200, FrameBufferId::Focus).pictures;
    EXPECT_EQ(App.Histogram[0x12], 800u * 200u);
    EXPECT_EQ(pictures.chart.size(), cv::Size(192, 130));
    const AutoStretchLevels l = AutoStretch(0);
    // 0x12 is 18, the high byte of the samples. Black is the start of the bin below, 17 * 256 =
    // 4352, and white that of the bin above, 19 * 256 = 4864.
    EXPECT_EQ(App.PeakBin, 0x12);
    EXPECT_EQ(l.black, 4352);
    EXPECT_EQ(l.white, 4864);
    App.OverscanLevel = 1000;
    EXPECT_EQ(AutoStretch(7).white, 2028);
    EXPECT_EQ(AutoStretch(11).outcome, AutoStretchOutcome::UnknownMethod);
}

TEST_F(AppDisplay, OverscanMeasurementsByModelAndBin) {
    // A Preview frame of the NVX57: its rectangle is (2, 3) 7 x 650.
    fill(PreviewBuffer, 1024 * 680, 3000);
    for (int y = 3; y < 653; ++y)
        for (int x = 2; x < 9; ++x) {
            PreviewBuffer[2 * (y * 1024 + x)] = 1234 & 0xFF;
            PreviewBuffer[2 * (y * 1024 + x) + 1] = 1234 >> 8;
        }
    App.ModelName = "NVX57";
    EXPECT_EQ(MeasurePreviewOverscan(FrameBufferId::Preview, 1024, 680).level, 1234);
    EXPECT_EQ(App.OverscanLevel, 1234);
    // Its Focus rectangle (4072, ...) lies outside this frame: level kept.
    EXPECT_EQ(MeasureFocusOverscan(FrameBufferId::Preview, 1024, 680).outcome,
              OverscanOutcome::OutsideFrame);
    EXPECT_EQ(App.OverscanLevel, 1234);
    // A model without a row keeps the level too.
    App.ModelName = "NVX37";
    EXPECT_EQ(MeasurePreviewOverscan(FrameBufferId::Preview, 1024, 680).outcome,
              OverscanOutcome::NoRectangle);
    EXPECT_EQ(App.OverscanLevel, 1234);
    // Capture: the model record's rectangle of the bin.
    App.BinMode = 1;
    App.Model.OverscanX[0] = 0;
    App.Model.OverscanY[0] = 700;
    App.Model.OverscanWidth[0] = 10;
    App.Model.OverscanHeight[0] = 10;
    EXPECT_EQ(MeasureOverscanLevel(FrameBufferId::Preview, 1024, 680).outcome,
              OverscanOutcome::OutsideFrame);
    // Rows 600 to 609 now fit in the frame's 680 and lie within the rows 3 to 652 written above.
    // The mean is (7 * 1234 + 3 * 3000) / 10 = 1763.8, and the level drops the fraction instead of
    // rounding up.
    App.Model.OverscanY[0] = 600;
    // Columns 2-8 hold 1234, 0, 1 and 9 hold 3000: mean 1763.8.
    EXPECT_EQ(MeasureOverscanLevel(FrameBufferId::Preview, 1024, 680).level, 1763);
}

}  // namespace
}  // namespace vesto
