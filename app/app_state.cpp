/*
 * Gives the shared state and the three raw buffers static storage, and maps a buffer id to its
 * memory, its held-frame record and its name. The three lookups switch alike, so one id selects
 * matching parts. resetAppState repeats the header's member initialisers by hand, so a new field
 * or changed default needs the same edit in both places.
 */
#include "app/app_state.h"

#include <cstring>

namespace vesto {

AppState App;

// A plain byte array is only guaranteed alignment 1; the 64-byte boundary also suits the 16-bit
// samples decoded into it.
alignas(64) std::uint8_t CaptureBuffer[kCaptureBufferSize];
alignas(64) std::uint8_t PreviewBuffer[kPreviewBufferSize];
alignas(64) std::uint8_t FocusBuffer[kFocusBufferSize];

// The span's length comes from the array, so Capture gives 35,000,000 bytes however small the held
// frame is. An id outside the enumeration also falls through to Capture.
std::span<std::uint8_t> frameBuffer(FrameBufferId id) {
    switch (id) {
        case FrameBufferId::Preview:
            return PreviewBuffer;
        case FrameBufferId::Focus:
            return FocusBuffer;
        case FrameBufferId::Capture:
            break;
    }
    return CaptureBuffer;
}

HeldFrame& heldFrame(FrameBufferId id) {
    switch (id) {
        case FrameBufferId::Preview:
            return App.PreviewFrame;
        case FrameBufferId::Focus:
            return App.FocusFrame;
        case FrameBufferId::Capture:
            break;
    }
    return App.CaptureFrame;
}

const char* frameBufferName(FrameBufferId id) {
    switch (id) {
        case FrameBufferId::Preview:
            return "Preview";
        case FrameBufferId::Focus:
            return "Focus";
        case FrameBufferId::Capture:
            break;
    }
    return "Capture";
}

// AppState cannot be assigned as a whole because its atomic members are not copyable. No download
// may be running here: the buffers are cleared with plain writes, and the relaxed stores order
// nothing for another thread.
void resetAppState() {
    App.ModelName.clear();
    App.DeviceName = nullptr;
    App.CameraCodeFlag = 0;
    App.Model = ModelRecord{};
    App.ModeName = "Preview";
    App.BinMode = 0;
    App.FrameWidth = App.FrameHeight = 1000;
    App.FrameAreaX = App.FrameAreaY = 10;
    // 10 + 980 leaves a margin of 10 on the far side of the 1000 too.
    App.FrameAreaWidth = App.FrameAreaHeight = 980;
    App.FocusCenterX = App.FocusCenterY = 300;
    App.FocusPickX = App.FocusPickY = 0;
    App.ZoomFactor = 1.0;
    App.CaptureFrame = App.PreviewFrame = App.FocusFrame = HeldFrame{};
    App.PreviewWPos = App.FocusWPos = App.CaptureWPos = 65535;
    App.PreviewBPos = App.FocusBPos = App.CaptureBPos = 0;
    App.OverscanLevel = 0;
    App.PeakBin = 0;
    App.StretchStep = 256;
    App.DownloadDone.store(0, std::memory_order_relaxed);
    App.StopRequest = App.ExposureBusy = App.LiveSettingsChanged = 0;
    App.StopRequestMs = 0;
    App.LivePreviewOn = App.LiveFocusOn = App.WheelWaiting = App.FocusNearest = 0;
    App.CcdTemperature = 0.0;
    App.CcdMilliVolts = 0;
    App.CcdTemperatureDevice = nullptr;
    App.TecPower = 128.0;
    App.CoolerTarget.reset();
    App.TickPhase = App.RegulationPhase = 0;
    App.TempPlotColumn = App.FocusPlotColumn = 0;
    App.WheelSlot = 0;
    App.StarProfile.fill(0);
    App.Register = RegisterBlock{};
    App.PatchSize = 0;
    App.DownloadTotal = 0;
    App.AuxOut = 0;
    App.DownloadPosition.store(0, std::memory_order_relaxed);
    App.StretchLut.fill(0);
    App.Histogram.fill(0);
    App.StarPalette.fill(0);
    App.ThermalPalette.fill(0);
    App.OverlayFont = OverlayFontRecord{};
    App.ThumbImage.release();
    App.DisplayBitmap.release();
    App.FocusBitmap.release();
    App.PreviewBitmap.release();
    App.TitleText = kTitleText;
    std::memset(CaptureBuffer, 0, sizeof CaptureBuffer);
    std::memset(PreviewBuffer, 0, sizeof PreviewBuffer);
    std::memset(FocusBuffer, 0, sizeof FocusBuffer);
}

}  // namespace vesto
