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
#include "display/frame_read.h"
#include "display/histogram.h"
#include "display/histogram_zoom.h"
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

// Every reader below first asks checkFrameRead: a size that does not fit its
// buffer is shown black (the read says why), and while a download writes the
// buffer nothing is read and the pictures and figures stay as they were.

// CaptureBuffer through App.StretchLut into App.DisplayBitmap (its top-left
// width x height; it is made that size when smaller) and App.ThumbImage.
// Colour follows the bin of the Capture frame held (App.BinMode when none is)
// and App.ModelName, the box App.FrameArea*, the noise analysis's overscan box
// App.Model at that bin; the noise analysis also sets App.OverscanLevel.
FrameRead RenderCaptureFrame(int width, int height, const CaptureMenuTicks& ticks,
                             CaptureRenderResult* result = nullptr);

// The Preview panel's guide buttons that show their on caption.
struct PreviewGuides {
    bool cross = false, grid = false, circles = false;
};

// PreviewBuffer through App.StretchLut into App.PreviewBitmap (top-left
// width x height, made that size when smaller) and App.ThumbImage, with the
// focus area of areaWidth x areaHeight centred on (centerX, centerY).
FrameRead RenderPreviewFrame(int width, int height, int areaWidth, int areaHeight, int centerX,
                             int centerY, const PreviewGuides& guides);

// Counts the buffer's frame into App.Histogram and draws the two pictures,
// the strip coloured through App.ThermalPalette. While the buffer downloads,
// App.Histogram keeps the last frame's counts and no pictures are made.
// `counted`: the frame's bins, counted by the rendering just made of it, taken
// instead of counting the frame again.
struct HistogramShow {
    FrameRead read;
    HistogramPictures pictures;
};
HistogramShow DrawHistogram(int width, int height, FrameBufferId buffer,
                            const HistogramBins* counted = nullptr);

// The buffer's frame between the two levels, as the zoomed histogram chart.
// App.Histogram is not touched. While the buffer downloads no chart is made.
struct ZoomedHistogramShow {
    FrameRead read;
    ZoomedHistogram zoomed;
    cv::Mat chart;  // the histogram picture's size, 8-bit, 3 channels
};
ZoomedHistogramShow DrawZoomedHistogram(int width, int height, FrameBufferId buffer,
                                        std::uint16_t black, std::uint16_t white);

// Each stores the rectangle's truncated mean in App.OverscanLevel when it
// measured one, and leaves it unchanged otherwise: the Capture frame's
// rectangle of its bin from App.Model, the Preview and Focus frames' by
// App.ModelName.
OverscanMeasure MeasureOverscanLevel(FrameBufferId buffer, int width, int height);
OverscanMeasure MeasurePreviewOverscan(FrameBufferId buffer, int width, int height);
OverscanMeasure MeasureFocusOverscan(FrameBufferId buffer, int width, int height);

// The noise figures of CaptureBuffer drawn into picture; sets App.OverscanLevel.
NoiseAnalysisResult NoiseAnalysis(cv::Mat& picture, int width, int height);

// The bin the Capture frame held was taken at; App.BinMode when none is held.
int heldCaptureBin();

// The levels of the list's method from App.Histogram and App.OverscanLevel;
// stores the peak in App.PeakBin. The window puts them on the bars and runs
// ApplyBlackLevel, then ApplyWhiteLevel.
AutoStretchLevels AutoStretch(int methodIndex);

// Start-up: App.OverlayFont made, ThermalMAP.bmp into App.ThermalPalette,
// then Linear.bmp into App.StarPalette, App.ThumbImage made 196 x 128.
// Returns the first palette failure (both are still tried).
PaletteLoad PrepareDisplay();

}  // namespace vesto
