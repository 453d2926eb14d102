#pragma once
// The process-wide state through which every subsystem shares the selected
// camera, the current mode, the frame now held, the display levels and the
// large raw buffers. Everything here is read and written on the GUI thread,
// except DownloadDone and DownloadPosition, which the download worker and the
// driver write while the GUI thread polls them.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <opencv2/core.hpp>
#include <optional>
#include <span>
#include <string>

#include "acquisition/register_block.h"
#include "app/frame_values.h"

namespace vesto {

inline constexpr std::size_t kCaptureBufferSize = 35'000'000;
inline constexpr std::size_t kPreviewBufferSize = 8'000'000;
inline constexpr std::size_t kFocusBufferSize = 8'000'000;
inline constexpr const char* kTitleText = "VESTO V3.28";
// The focus assistant's record of the last star measured.
inline constexpr std::size_t kStarProfileSize = 2014;

// The selected model's geometry and capability fields, one entry per bin 1-4.
struct ModelRecord {
    std::array<std::uint16_t, 4> AreaX{}, AreaY{}, AreaWidth{}, AreaHeight{};
    std::array<std::uint16_t, 4> OverscanX{}, OverscanY{}, OverscanWidth{}, OverscanHeight{};
    // The entry gave an image area for the bin. Models without one (NVX66,
    // VIS3P) keep whatever an earlier model left in the four arrays.
    std::array<bool, 4> HasArea{};
    std::uint8_t TempModuleHX410 = 0;
    std::uint8_t TempModuleHX530 = 0;
    std::uint8_t ExposureTrim = 0;
};

// Font for texts drawn into images (OpenCV's simplex face).
struct OverlayFontRecord {
    int face = 0;
    double hscale = 0.0, vscale = 0.0, shear = 0.0;
    int thickness = 0;
    int lineType = 0;
};

struct AppState {
    // Selected camera.
    std::string ModelName;
    const char* DeviceName = nullptr;
    std::uint8_t CameraCodeFlag = 0;
    ModelRecord Model;

    // Mode and geometry.
    std::string ModeName = "Preview";
    std::uint8_t BinMode = 0;
    std::uint16_t FrameWidth = 1000, FrameHeight = 1000;
    std::uint16_t FrameAreaX = 10, FrameAreaY = 10, FrameAreaWidth = 980, FrameAreaHeight = 980;
    std::uint16_t FocusCenterX = 300, FocusCenterY = 300;
    std::int32_t FocusPickX = 0, FocusPickY = 0;
    double ZoomFactor = 1.0;

    // The frame each buffer holds, with its own size, image area and header
    // values, committed at the hand-off together with its samples.
    HeldFrame CaptureFrame, PreviewFrame, FocusFrame;

    // Display levels (loaded from the settings file).
    std::uint16_t PreviewWPos = 65535, PreviewBPos = 0;
    std::uint16_t FocusWPos = 65535, FocusBPos = 0;
    std::uint16_t CaptureWPos = 65535, CaptureBPos = 0;
    std::uint16_t OverscanLevel = 0;
    std::uint8_t PeakBin = 0;  // histogram peak found by the last automatic stretch
    std::int32_t StretchStep = 256;

    // Hand-shakes. DownloadDone is published (release) by the download worker
    // after the buffer is complete and read (acquire) before the buffer is touched.
    std::atomic<std::uint8_t> DownloadDone{0};
    std::uint8_t StopRequest = 0;
    std::uint64_t StopRequestMs = 0;  // clock time of the STOP that set StopRequest
    std::uint8_t ExposureBusy = 0;
    std::uint8_t LiveSettingsChanged = 0;
    std::uint8_t LivePreviewOn = 0;
    std::uint8_t LiveFocusOn = 0;
    std::uint8_t WheelWaiting = 0;
    std::uint8_t FocusNearest = 0;

    // Temperature, plots and accessories.
    double CcdTemperature = 0.0;
    std::int32_t CcdMilliVolts = 0;
    // The camera CcdTemperature was last read from; nullptr before any reading.
    const char* CcdTemperatureDevice = nullptr;
    double TecPower = 128.0;
    // The target the cooler regulates to (Auto Control, or an HX410 module
    // that was handed it), as the last control tick left it; empty while
    // the cooler is off or driven by hand.
    std::optional<double> CoolerTarget;
    std::uint8_t TickPhase = 0;        // 1 after a reading tick, 0 after a control tick
    std::uint8_t RegulationPhase = 0;  // the regulation runs when a control tick leaves it 0
    std::int32_t TempPlotColumn = 0;
    std::int32_t FocusPlotColumn = 0;
    std::uint8_t WheelSlot = 0;
    // The last star measured (display/focus_assistant.h names each byte).
    std::array<std::uint8_t, kStarProfileSize> StarProfile{};

    // Transfer and register record.
    RegisterBlock Register;
    std::int32_t PatchSize = 0;
    std::uint32_t DownloadTotal = 0;
    std::int32_t AuxOut = 0;
    std::atomic<std::uint32_t> DownloadPosition{0};

    // Tables and images owned for the whole run.
    std::array<std::uint8_t, 65536> StretchLut{};
    std::array<std::uint32_t, 256> Histogram{};
    std::array<std::uint8_t, 256 * 3> StarPalette{};
    std::array<std::uint8_t, 256 * 3> ThermalPalette{};
    OverlayFontRecord OverlayFont;
    cv::Mat ThumbImage;     // 196 x 128, 8-bit, 3 channels, made by FormCreate
    cv::Mat DisplayBitmap;  // 24-bit (BGR) pictures, sized by FormCreate
    cv::Mat FocusBitmap;
    cv::Mat PreviewBitmap;
    std::string TitleText = kTitleText;
};

// The one instance, with static storage.
extern AppState App;

// The raw download targets: static storage of fixed size, never reallocated.
// A mode's buffer also holds its decoded 16-bit frame.
extern std::uint8_t CaptureBuffer[kCaptureBufferSize];
extern std::uint8_t PreviewBuffer[kPreviewBufferSize];
extern std::uint8_t FocusBuffer[kFocusBufferSize];

// A mode's buffer (its whole capacity) and the record of the frame it holds.
std::span<std::uint8_t> frameBuffer(FrameBufferId id);
HeldFrame& heldFrame(FrameBufferId id);
// "Capture", "Preview" or "Focus".
const char* frameBufferName(FrameBufferId id);

// Puts every variable back to its load-time value (tests start from here).
void resetAppState();

}  // namespace vesto
