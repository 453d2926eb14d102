/*
 * Draws the camera frames, measures their overscan level and works out stretch levels, with App
 * holding what one call leaves for the next. The functions that read a frame ask checkFrameRead
 * first and stop while a download is writing the buffer. BuildStretchLut fills the table both
 * renderers use, so new levels show only in a rendering made after it. AutoStretch works from the
 * histogram and overscan level that earlier calls stored, so those come first. PrepareDisplay
 * supplies the font, palettes and thumbnail, and belongs at start-up.
 */
#include "display/app_display.h"

#include "app/app_state.h"
#include "display/overlay_text.h"

namespace vesto {
namespace {

// The picture is drawn into the bitmap's top-left corner, as a row-by-row
// copy into a larger bitmap would land. Pixels that a view or a copy of its
// picture still holds are left to them: the bitmap gets new pixels.
cv::Mat pictureArea(cv::Mat& bitmap, int width, int height) {
    // Adding 0 reads the reference count atomically. A count above 1 means another Mat shares the
    // pixels; release() then drops only this bitmap's hold and leaves its size at zero, so the
    // size test below allocates new ones.
    if (bitmap.u != nullptr && CV_XADD(&bitmap.u->refcount, 0) > 1) bitmap.release();
    if (bitmap.type() != CV_8UC3 || bitmap.cols < width || bitmap.rows < height)
        bitmap.create(height, width, CV_8UC3);
    // The result is a view that shares the bitmap's pixels, so drawing into it needs no copy back.
    // In a larger bitmap the pixels outside the view keep their old content.
    return bitmap(cv::Rect(0, 0, width, height));
}

// A failed measurement leaves the last good level in place for AutoStretch.
void keepLevel(const OverscanMeasure& m) {
    if (m.outcome == OverscanOutcome::Measured) App.OverscanLevel = m.level;
}

OverscanMeasure measureIn(FrameBufferId buffer, int width, int height,
                          std::optional<cv::Rect> rect) {
    const FrameRead read = checkFrameRead(buffer, width, height);
    if (read.outcome == FrameReadOutcome::Downloading) return {OverscanOutcome::Downloading, 0};
    const OverscanMeasure m = measureOverscan(frameBuffer(buffer), width, height, rect);
    keepLevel(m);
    return m;
}

}  // namespace

// The held frame's bin can differ from the menu's: a frame taken at bin 2 is still treated as bin
// 2 after the user switches to bin 1.
int heldCaptureBin() {
    return App.CaptureFrame.Complete ? App.CaptureFrame.Values.FrameBin : App.BinMode;
}

StretchBuild BuildStretchLut(std::uint16_t white, std::uint16_t black) {
    return buildStretchLut(App.StretchLut, white, black);
}

FrameRead RenderCaptureFrame(int width, int height, const CaptureMenuTicks& ticks,
                             CaptureRenderResult* out) {
    const FrameRead read = checkFrameRead(FrameBufferId::Capture, width, height);
    if (read.outcome == FrameReadOutcome::Downloading) return read;
    const int bin = heldCaptureBin();
    CaptureRenderOptions options;
    options.colorCamera = ticks.colorCamera;
    options.binMode = bin;
    options.bayerCode = bayerCodeForModel(App.ModelName);
    options.noiseAnalysis = ticks.noiseAnalyze;
    options.overscanRect = captureOverscanRect(App.Model, bin);
    options.imageAreaBox = ticks.saveImageAreaOnly;
    options.imageArea =
        cv::Rect(App.FrameAreaX, App.FrameAreaY, App.FrameAreaWidth, App.FrameAreaHeight);
    options.font = App.OverlayFont;
    cv::Mat picture = pictureArea(App.DisplayBitmap, width, height);
    CaptureRenderResult result = renderCaptureFrame(CaptureBuffer, width, height, App.StretchLut,
                                                    options, picture, App.ThumbImage);
    if (result.noise) keepLevel(result.noise->overscanLevel);
    // The level is kept before this line because the move may leave result without its contents.
    if (out) *out = std::move(result);
    return read;
}

FrameRead RenderPreviewFrame(int width, int height, int areaWidth, int areaHeight, int centerX,
                             int centerY, const PreviewGuides& guides) {
    const FrameRead read = checkFrameRead(FrameBufferId::Preview, width, height);
    if (read.outcome == FrameReadOutcome::Downloading) return read;
    PreviewOverlay overlay;
    overlay.areaWidth = areaWidth;
    overlay.areaHeight = areaHeight;
    overlay.centerX = centerX;
    overlay.centerY = centerY;
    overlay.cross = guides.cross;
    overlay.grid = guides.grid;
    overlay.circles = guides.circles;
    overlay.font = App.OverlayFont;
    cv::Mat picture = pictureArea(App.PreviewBitmap, width, height);
    renderPreviewFrame(PreviewBuffer, width, height, App.StretchLut, overlay, picture,
                       App.ThumbImage);
    return read;
}

HistogramShow DrawHistogram(int width, int height, FrameBufferId buffer,
                            const HistogramBins* counted) {
    HistogramShow show;
    show.read = checkFrameRead(buffer, width, height);
    if (show.read.outcome == FrameReadOutcome::Downloading) return show;
    if (counted) {
        // AutoStretch reads App.Histogram, so counts handed in are stored just as freshly counted
        // ones would be.
        App.Histogram = *counted;
        show.pictures = histogramPictures(App.Histogram, App.ThermalPalette);
        return show;
    }
    show.pictures =
        drawHistogram(frameBuffer(buffer), width, height, App.Histogram, App.ThermalPalette);
    return show;
}

ZoomedHistogramShow DrawZoomedHistogram(int width, int height, FrameBufferId buffer,
                                        std::uint16_t black, std::uint16_t white) {
    ZoomedHistogramShow show;
    show.read = checkFrameRead(buffer, width, height);
    if (show.read.outcome == FrameReadOutcome::Downloading) return show;
    countZoomedHistogram(frameBuffer(buffer), width, height, black, white, show.zoomed);
    show.chart = zoomedHistogramChart(show.zoomed);
    return show;
}

OverscanMeasure MeasureOverscanLevel(FrameBufferId buffer, int width, int height) {
    return measureIn(buffer, width, height, captureOverscanRect(App.Model, heldCaptureBin()));
}

OverscanMeasure MeasurePreviewOverscan(FrameBufferId buffer, int width, int height) {
    return measureIn(buffer, width, height, previewOverscanRect(App.ModelName));
}

OverscanMeasure MeasureFocusOverscan(FrameBufferId buffer, int width, int height) {
    return measureIn(buffer, width, height, focusOverscanRect(App.ModelName));
}

NoiseAnalysisResult NoiseAnalysis(cv::Mat& picture, int width, int height) {
    // A refused read, a running download included, is reported as TooLarge, and the picture and
    // stored level stay untouched.
    if (!checkFrameRead(FrameBufferId::Capture, width, height).ok()) {
        NoiseAnalysisResult refused;
        refused.fit = FrameFit::TooLarge;
        return refused;
    }
    NoiseAnalysisResult result =
        noiseAnalysis(CaptureBuffer, width, height, picture,
                      captureOverscanRect(App.Model, heldCaptureBin()), App.OverlayFont);
    keepLevel(result.overscanLevel);
    return result;
}

AutoStretchLevels AutoStretch(int methodIndex) {
    // The peak comes from whichever frame was last counted, so DrawHistogram has to run before
    // this for a new frame.
    App.PeakBin = findPeakBin(App.Histogram);
    return autoStretchLevels(methodIndex, App.PeakBin, App.OverscanLevel);
}

PaletteLoad PrepareDisplay() {
    App.OverlayFont = makeOverlayFont();
    const PaletteLoad thermal = LoadPalette(kThermalPaletteFile, App.ThermalPalette);
    const PaletteLoad star = LoadPalette(kLinearPaletteFile, App.StarPalette);
    App.ThumbImage.create(kThumbSize, CV_8UC3);
    // create() leaves the pixels uninitialised; without this the thumbnail would show random
    // content until the first rendering.
    App.ThumbImage.setTo(cv::Scalar::all(0));
    // When both palettes fail, the thermal one is reported.
    return thermal.status != PaletteLoadStatus::Loaded ? thermal : star;
}

}  // namespace vesto
