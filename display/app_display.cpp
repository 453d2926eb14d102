#include "display/app_display.h"

#include "app/app_state.h"
#include "display/overlay_text.h"

namespace vesto {
namespace {

// The picture is drawn into the bitmap's top-left corner, as a row-by-row
// copy into a larger bitmap would land.
cv::Mat pictureArea(cv::Mat& bitmap, int width, int height) {
    if (bitmap.type() != CV_8UC3 || bitmap.cols < width || bitmap.rows < height)
        bitmap.create(height, width, CV_8UC3);
    return bitmap(cv::Rect(0, 0, width, height));
}

void keepLevel(const OverscanMeasure& m) {
    if (m.outcome == OverscanOutcome::Measured) App.OverscanLevel = m.level;
}

}  // namespace

StretchBuild BuildStretchLut(std::uint16_t white, std::uint16_t black) {
    return buildStretchLut(App.StretchLut, white, black);
}

CaptureRenderResult RenderCaptureFrame(int width, int height, const CaptureMenuTicks& ticks) {
    CaptureRenderOptions options;
    options.colorCamera = ticks.colorCamera;
    options.binMode = App.BinMode;
    options.bayerCode = bayerCodeForModel(App.ModelName);
    options.noiseAnalysis = ticks.noiseAnalyze;
    options.overscanRect = captureOverscanRect(App.Model, App.BinMode);
    options.imageAreaBox = ticks.saveImageAreaOnly;
    options.imageArea =
        cv::Rect(App.FrameAreaX, App.FrameAreaY, App.FrameAreaWidth, App.FrameAreaHeight);
    options.font = App.OverlayFont;
    cv::Mat picture = pictureArea(App.DisplayBitmap, width, height);
    CaptureRenderResult result = renderCaptureFrame(CaptureBuffer, width, height, App.StretchLut,
                                                    options, picture, App.ThumbImage);
    if (result.noise) keepLevel(result.noise->overscanLevel);
    return result;
}

void RenderPreviewFrame(int width, int height, int areaWidth, int areaHeight, int centerX,
                        int centerY, const PreviewGuides& guides) {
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
}

HistogramPictures DrawHistogram(int width, int height, const std::uint8_t* samples) {
    return drawHistogram(samples, width, height, App.Histogram, App.ThermalPalette);
}

OverscanMeasure MeasureOverscanLevel(const std::uint8_t* samples, int width, int height) {
    const OverscanMeasure m =
        measureOverscan(samples, width, height, captureOverscanRect(App.Model, App.BinMode));
    keepLevel(m);
    return m;
}

OverscanMeasure MeasurePreviewOverscan(const std::uint8_t* samples, int width, int height) {
    const OverscanMeasure m =
        measureOverscan(samples, width, height, previewOverscanRect(App.ModelName));
    keepLevel(m);
    return m;
}

OverscanMeasure MeasureFocusOverscan(const std::uint8_t* samples, int width, int height) {
    const OverscanMeasure m =
        measureOverscan(samples, width, height, focusOverscanRect(App.ModelName));
    keepLevel(m);
    return m;
}

NoiseAnalysisResult NoiseAnalysis(cv::Mat& picture, int width, int height) {
    NoiseAnalysisResult result =
        noiseAnalysis(CaptureBuffer, width, height, picture,
                      captureOverscanRect(App.Model, App.BinMode), App.OverlayFont);
    keepLevel(result.overscanLevel);
    return result;
}

AutoStretchLevels AutoStretch(int methodIndex) {
    App.PeakBin = findPeakBin(App.Histogram);
    return autoStretchLevels(methodIndex, App.PeakBin, App.OverscanLevel);
}

PaletteLoad PrepareDisplay() {
    App.OverlayFont = makeOverlayFont();
    const PaletteLoad thermal = LoadPalette(kThermalPaletteFile, App.ThermalPalette);
    const PaletteLoad star = LoadPalette(kLinearPaletteFile, App.StarPalette);
    App.ThumbImage.create(kThumbSize, CV_8UC3);
    App.ThumbImage.setTo(cv::Scalar::all(0));
    return thermal.status != PaletteLoadStatus::Loaded ? thermal : star;
}

}  // namespace vesto
