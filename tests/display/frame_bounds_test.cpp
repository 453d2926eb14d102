// Every reader of a frame takes the bytes of the buffer it lies in and
// refuses a size that would run past them: the pictures come out black, the
// counts empty, nothing is measured. The App-level readers also leave a
// buffer alone while a download writes it.
#include <gtest/gtest.h>

#include <functional>
#include <opencv2/core.hpp>

#include "app/app_state.h"
#include "display/app_display.h"
#include "display/focus_render.h"
#include "display/frame_read.h"
#include "display/grey_fill.h"
#include "display/overlay_text.h"
#include "display/stretch.h"
#include "test_frame.h"

namespace vesto {
namespace {

using test::TestFrame;

// An empty picture counts as not black, so a reader that produces no picture at all fails the
// check. reshape(1) lays the three colour channels out as one, because cv::countNonZero takes
// single-channel data. It keeps the rows, so a region cut out of a larger picture works as well.
bool allZero(const cv::Mat& m) {
    return !m.empty() && cv::countNonZero(m.reshape(1)) == 0;
}

// What one reader does with a 4 x 2 frame of mid-grey samples whose buffer
// ends at `bytes`: whether it read the frame, and whether its output shows
// nothing of it.
struct Reader {
    const char* name;
    // Returns the fit the reader reported and sets blank on each run. The two are kept apart so
    // that a reader which reports TooLarge but still shows samples is caught.
    std::function<FrameFit(SampleBytes, bool& blank)> run;
};

// Wraps readers of differing signatures and results into one form, so that a single test can put
// the same two buffers through each of them.
std::vector<Reader> readers() {
    // Static, so the lambdas can use the table without capturing it and it outlives this call.
    static const StretchTable lut = [] {
        StretchTable t{};
        buildStretchLut(t, 65535, 0);
        return t;
    }();
    return {
        {"stretchToGrey",
         [](SampleBytes b, bool& blank) {
             cv::Mat grey;
             const FrameFit fit = stretchToGrey(b, 4, 2, lut, grey);
             // The size is part of blank: a refused frame must still give a black picture of the
             // full 4 x 2, not an empty or smaller one.
             blank = allZero(grey) && grey.size() == cv::Size(4, 2);
             return fit;
         }},
        {"stretchToBgr",
         [](SampleBytes b, bool& blank) {
             cv::Mat bgr;
             const FrameFit fit = stretchToBgr(b, 4, 2, lut, bgr);
             blank = allZero(bgr) && bgr.size() == cv::Size(4, 2);
             return fit;
         }},
        {"renderCaptureFrame",
         [](SampleBytes b, bool& blank) {
             cv::Mat picture, thumb;
             CaptureRenderOptions options;
             // With a box asked for, blank also requires that no box shows on the picture of a
             // refused frame.
             options.imageAreaBox = true;
             options.imageArea = cv::Rect(0, 0, 3, 1);
             const FrameFit fit = renderCaptureFrame(b, 4, 2, lut, options, picture, thumb).fit;
             blank = allZero(picture) && allZero(thumb) && thumb.size() == kThumbSize;
             return fit;
         }},
        {"renderPreviewFrame",
         [](SampleBytes b, bool& blank) {
             cv::Mat picture, thumb;
             PreviewOverlay overlay;
             overlay.centerX = 2;
             overlay.centerY = 1;
             const FrameFit fit = renderPreviewFrame(b, 4, 2, lut, overlay, picture, thumb);
             blank = allZero(picture) && allZero(thumb);
             return fit;
         }},
        {"countHistogram",
         [](SampleBytes b, bool& blank) {
             HistogramBins bins;
             // Filled with a nonzero count so that a refusal has to clear the bins. The eight
             // samples of 0x8000 fall into bin 0x80, while bin 5 stands for those no sample
             // reaches.
             bins.fill(5);
             const FrameFit fit = countHistogram(b, 4, 2, bins);
             blank = bins[0x80] == 0 && bins[5] == 0;
             return fit;
         }},
        {"drawHistogram",
         [](SampleBytes b, bool& blank) {
             HistogramBins bins;
             Palette palette{};
             const HistogramPictures p = drawHistogram(b, 4, 2, bins, palette);
             // Judged by the counts: the all-zero palette makes the density strip black even for a
             // frame that was read.
             blank = bins[0x80] == 0;
             return p.fit;
         }},
        {"RegionStatistics",
         [](SampleBytes b, bool& blank) {
             const RegionStats s = RegionStatistics(b, 4, 2, cv::Rect(0, 0, 4, 2));
             blank = s.measured.empty() && s.mean == 0.0f;
             return s.fit;
         }},
        {"measureOverscan",
         [](SampleBytes b, bool& blank) {
             const OverscanMeasure m = measureOverscan(b, 4, 2, cv::Rect(3, 0, 1, 2));
             blank = m.level == 0;
             // This reader reports an outcome of its own, so only FrameTooLarge is turned into
             // TooLarge. Another failure would pass as Fits here, but its level of 0 would leave
             // blank true and fail the test on the whole frame.
             return m.outcome == OverscanOutcome::FrameTooLarge ? FrameFit::TooLarge
                                                                : FrameFit::Fits;
         }},
        {"noiseAnalysis",
         [](SampleBytes b, bool& blank) {
             // noiseAnalysis draws on a picture the caller supplies, so it starts black and
             // anything drawn for a refused frame would show. Rows come first: 2 high, 4 wide.
             cv::Mat picture(2, 4, CV_8UC3, cv::Scalar::all(0));
             const NoiseAnalysisResult r =
                 noiseAnalysis(b, 4, 2, picture, cv::Rect(3, 0, 1, 2), makeOverlayFont());
             blank = allZero(picture) && !r.overscan;
             return r.fit;
         }},
    };
}

TEST(FrameBounds, EveryReaderRefusesAFrameOneByteLongerThanItsBuffer) {
    const TestFrame frame(4, 2, 0x8000);
    for (const Reader& reader : readers()) {
        SCOPED_TRACE(reader.name);
        // Starts false, so the first check passes only if the reader sets it. The second run then
        // starts from true and has to turn it back.
        bool blank = false;
        // 4 x 2 samples of two bytes need 16 bytes, so 15 cut the last sample in half.
        EXPECT_EQ(reader.run(frame.data().first(15), blank), FrameFit::TooLarge);
        EXPECT_TRUE(blank);
        // The whole frame, to the last byte, is read.
        EXPECT_EQ(reader.run(frame.data(), blank), FrameFit::Fits);
        EXPECT_FALSE(blank);
    }
}

TEST(FrameBounds, SizesAndTheirBytes) {
    const std::uint8_t buffer[8] = {};
    // Four samples of two bytes fill the 8 bytes exactly, which still fits.
    EXPECT_EQ(frameFit(buffer, 2, 2), FrameFit::Fits);
    EXPECT_EQ(frameFit(buffer, 0, 100000), FrameFit::Fits);  // no samples at all
    EXPECT_EQ(frameFit(buffer, 3, 2), FrameFit::TooLarge);
    // A negative width needs its own refusal: -1 x 2 x 2 is -4, which a plain signed comparison
    // with 8 would let through.
    EXPECT_EQ(frameFit(buffer, -1, 2), FrameFit::TooLarge);
    // 65535 x 65535 samples do not wrap around in the byte count.
    EXPECT_EQ(frameBytes(65535, 65535), std::size_t{65535} * 65535 * 2);
    EXPECT_EQ(frameTooLargeText(4144, 4128, 8'000'000),
              "frame 4144 x 4128 needs 34212864 bytes; the buffer holds 8000000");
}

// Runs the App-level readers on the global App and its buffers. The state is reset before and
// after each test, so a download state or picture set in one does not reach the next.
class FrameReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetAppState();
        // A fatal failure here skips the test body, so no test runs without its palette.
        ASSERT_EQ(PrepareDisplay().status, PaletteLoadStatus::Loaded);
        BuildStretchLut(65535, 0);
        // Puts 0x40 in the high byte of the first 1000 samples. Without it a frame could come out
        // black simply because its buffer held nothing.
        for (std::size_t i = 1; i < 2000; i += 2) FocusBuffer[i] = PreviewBuffer[i] = 0x40;
    }
    void TearDown() override { resetAppState(); }
};

TEST_F(FrameReadTest, WhatTheBuffersTake) {
    struct Case {
        FrameBufferId buffer;
        int width, height;
        FrameReadOutcome outcome;
        const char* reason;
    };
    // The same 4144 x 4128 frame is read from Capture and refused for Preview, so the limit
    // belongs to the buffer. For Preview, one row more than 2000 x 2000 adds 4000 bytes and is
    // refused.
    const Case cases[] = {
        {FrameBufferId::Capture, 4144, 4128, FrameReadOutcome::Read, ""},
        {FrameBufferId::Preview, 4144, 4128, FrameReadOutcome::TooLarge,
         "the Preview frame 4144 x 4128 needs 34212864 bytes; the buffer holds 8000000"},
        {FrameBufferId::Focus, 2088, 2048, FrameReadOutcome::TooLarge,
         "the Focus frame 2088 x 2048 needs 8552448 bytes; the buffer holds 8000000"},
        {FrameBufferId::Focus, 2000, 2000, FrameReadOutcome::Read, ""},  // exactly full
        {FrameBufferId::Preview, 2000, 2001, FrameReadOutcome::TooLarge,
         "the Preview frame 2000 x 2001 needs 8004000 bytes; the buffer holds 8000000"},
    };
    for (const Case& c : cases) {
        const FrameRead read = checkFrameRead(c.buffer, c.width, c.height);
        EXPECT_EQ(read.outcome, c.outcome) << c.width << " x " << c.height;
        EXPECT_EQ(read.reason, c.reason);
    }
    // The 10 x 10 frame below is far within the buffer, so only the download state can be the
    // cause of the refusal.
    App.CaptureFrame.State = BufferState::Downloading;
    const FrameRead busy = checkFrameRead(FrameBufferId::Capture, 10, 10);
    EXPECT_EQ(busy.outcome, FrameReadOutcome::Downloading);
    EXPECT_EQ(viewMessage(busy),
              "Wait:the Capture frame is still downloading; the picture follows when it arrives");
    EXPECT_EQ(viewMessage(checkFrameRead(FrameBufferId::Focus, 2088, 2048)),
              "Error:Nothing shown, the Focus frame 2088 x 2048 needs 8552448 bytes; the buffer "
              "holds 8000000");
    // Only the buffer being written is closed.
    EXPECT_TRUE(checkFrameRead(FrameBufferId::Preview, 10, 10).ok());
}

// A frame too large for its buffer is shown black; its histogram is empty and
// no overscan level is taken from it.
TEST_F(FrameReadTest, AppReadersShowATooLargeFrameBlack) {
    App.ModelName = "NVX66";
    App.OverscanLevel = 321;
    EXPECT_EQ(RenderFocusWindow(FocusWindowKind::Strip, 2088, 2048).outcome,
              FrameReadOutcome::TooLarge);
    EXPECT_TRUE(allZero(App.FocusBitmap));
    // 2088 x 200 needs 835200 bytes and fits. The same bitmap now shows something, which proves
    // the black above came from the refusal and not from the test data.
    EXPECT_TRUE(RenderFocusWindow(FocusWindowKind::Strip, 2088, 200).ok());
    EXPECT_FALSE(allZero(App.FocusBitmap));

    // 3000 x 1400 needs 8400000 bytes, 400000 more than the buffer holds.
    EXPECT_EQ(RenderPreviewFrame(3000, 1400, 200, 100, 300, 300, {}).outcome,
              FrameReadOutcome::TooLarge);
    // Cutting out the frame's area throws if the bitmap is smaller than the frame, so this checks
    // its size too.
    EXPECT_TRUE(allZero(App.PreviewBitmap(cv::Rect(0, 0, 3000, 1400))));
    // Bin 0x40 is where the samples written in SetUp would be counted. Starting from 9, it reaches
    // 0 only if the refusal clears the counts.
    App.Histogram.fill(9);
    const HistogramShow show = DrawHistogram(3000, 1400, FrameBufferId::Preview);
    EXPECT_EQ(show.read.outcome, FrameReadOutcome::TooLarge);
    EXPECT_EQ(App.Histogram[0x40], 0u);
    EXPECT_EQ(MeasurePreviewOverscan(FrameBufferId::Preview, 3000, 1400).outcome,
              OverscanOutcome::FrameTooLarge);
    // The level set at the start survives, so a failed measurement does not overwrite it with 0.
    EXPECT_EQ(App.OverscanLevel, 321);
}

// While a download writes a buffer its readers leave everything as it was:
// the pictures, the histogram counts AUTO works from, the overscan level.
TEST_F(FrameReadTest, AppReadersLeaveADownloadingBufferAlone) {
    App.ModelName = "NVX66";
    App.OverscanLevel = 321;
    App.FocusBitmap.create(200, 800, CV_8UC3);
    // Grey 7 tells an untouched picture from one that was blackened, as a too large frame would
    // be.
    App.FocusBitmap.setTo(cv::Scalar::all(7));
    App.PreviewBitmap.create(100, 100, CV_8UC3);
    App.PreviewBitmap.setTo(cv::Scalar::all(7));
    App.Histogram.fill(9);
    App.FocusFrame.State = BufferState::Downloading;
    App.PreviewFrame.State = BufferState::Downloading;

    // 800 x 200 needs 320000 bytes and would fit, so the outcome comes from the download alone.
    EXPECT_EQ(RenderFocusWindow(FocusWindowKind::Strip, 800, 200).outcome,
              FrameReadOutcome::Downloading);
    EXPECT_EQ(App.FocusBitmap.at<cv::Vec3b>(0, 0), cv::Vec3b::all(7));
    EXPECT_EQ(RenderPreviewFrame(100, 100, 20, 10, 50, 50, {}).outcome,
              FrameReadOutcome::Downloading);
    EXPECT_EQ(App.PreviewBitmap.at<cv::Vec3b>(50, 50), cv::Vec3b::all(7));
    EXPECT_EQ(DrawHistogram(100, 100, FrameBufferId::Focus).read.outcome,
              FrameReadOutcome::Downloading);
    // Unlike a too large frame, a downloading one must not clear the counts.
    EXPECT_EQ(App.Histogram[0], 9u);
    EXPECT_EQ(MeasureFocusOverscan(FrameBufferId::Focus, 800, 200).outcome,
              OverscanOutcome::Downloading);
    EXPECT_EQ(App.OverscanLevel, 321);
}

}  // namespace
}  // namespace vesto
