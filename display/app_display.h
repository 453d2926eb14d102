#pragma once
// The display routines as the main window calls them: each reads its inputs
// from the application state (buffers, levels, model, bin) and writes its
// results back there (stretch table, bitmaps, thumbnail, histogram, overscan
// level, peak). The window adds what only it can do: sizing Image1, the
// status bar, showing the pictures and moving the level bars.
#include <cstdint>
#include <opencv2/core.hpp>
#include <string_view>

#include "display/auto_stretch.h"
#include "display/capture_render.h"
#include "display/histogram.h"
#include "display/noise_analysis.h"
#include "display/overscan.h"
#include "display/palette.h"
#include "display/preview_render.h"
#include "display/stretch.h"

namespace vesto {

// App.StretchLut from the two levels; black >= white leaves it unchanged.
StretchBuild BuildStretchLut(std::uint16_t white, std::uint16_t black);

// The menu ticks the Capture rendering reads.
struct CaptureMenuTicks {
    bool colorCamera = false;        // MenuColorCamera
    bool noiseAnalyze = false;       // NoiseAnalyze1
    bool saveImageAreaOnly = false;  // MenuSaveImageAreaOnly: draws the image-area box
};

// CaptureBuffer through App.StretchLut into App.DisplayBitmap (its top-left
// width x height; it is made that size when smaller) and App.ThumbImage.
// Colour follows App.BinMode and App.ModelName, the box App.FrameArea*, the
// noise analysis's overscan box App.Model at App.BinMode; the noise analysis
// also sets App.OverscanLevel.
CaptureRenderResult RenderCaptureFrame(int width, int height, const CaptureMenuTicks& ticks);

// The Preview panel's guide buttons that show their on caption.
struct PreviewGuides {
    bool cross = false, grid = false, circles = false;
};

// PreviewBuffer through App.StretchLut into App.PreviewBitmap (top-left
// width x height, made that size when smaller) and App.ThumbImage, with the
// focus area of areaWidth x areaHeight centred on (centerX, centerY).
void RenderPreviewFrame(int width, int height, int areaWidth, int areaHeight, int centerX,
                        int centerY, const PreviewGuides& guides);

// Counts the frame into App.Histogram and draws the two pictures, the strip
// coloured through App.ThermalPalette.
HistogramPictures DrawHistogram(int width, int height, const std::uint8_t* samples);

// Each stores the rectangle's truncated mean in App.OverscanLevel when it
// measured one, and leaves it unchanged otherwise: the Capture frame's
// rectangle of App.BinMode from App.Model, the Preview and Focus frames' by
// App.ModelName.
OverscanMeasure MeasureOverscanLevel(const std::uint8_t* samples, int width, int height);
OverscanMeasure MeasurePreviewOverscan(const std::uint8_t* samples, int width, int height);
OverscanMeasure MeasureFocusOverscan(const std::uint8_t* samples, int width, int height);

// The noise figures of CaptureBuffer drawn into picture; sets App.OverscanLevel.
NoiseAnalysisResult NoiseAnalysis(cv::Mat& picture, int width, int height);

// The levels of the list's method from App.Histogram and App.OverscanLevel;
// stores the peak in App.PeakBin. The window puts them on the bars and runs
// ApplyBlackLevel, then ApplyWhiteLevel.
AutoStretchLevels AutoStretch(int methodIndex);

// Start-up: App.OverlayFont made, ThermalMAP.bmp into App.ThermalPalette,
// then Linear.bmp into App.StarPalette, App.ThumbImage made 196 x 128.
// Returns the first palette failure (both are still tried).
PaletteLoad PrepareDisplay();

}  // namespace vesto
