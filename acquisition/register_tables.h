#pragma once
// The read-out constants of every camera family, mode and binning, and the
// per-routine options that decide which fields of the register record a
// routine writes. The exposure routines are one engine (register_fill.h)
// driven by these rows; nothing here depends on the application state.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vesto {

// Routine families: each camera model is handled by the routines of one family.
enum class CameraFamily : std::uint8_t {
    NVX31,
    NVX34,
    NVX37,
    NVX42,
    NVX42L,
    NVX45,
    NVX45L,
    NVX53,
    NVX57,
    NVX59,
    NVX64,
    NVX66,
    NVX68,
    VIS5P,
    NVX73,
    NVX75,
    NVX78,
    NVX79,
    NVXW4K,
};
inline constexpr std::size_t kCameraFamilyCount = 19;

enum class ExposureMode : std::uint8_t { Preview, LivePreview, Capture, Focus, LiveFocus };
inline constexpr std::size_t kExposureModeCount = 5;

// A set of modes, one bit per ExposureMode.
using ModeSet = std::uint8_t;
inline constexpr ModeSet modeBit(ExposureMode m) {
    return static_cast<ModeSet>(1u << static_cast<unsigned>(m));
}
inline constexpr ModeSet kPre = modeBit(ExposureMode::Preview);
inline constexpr ModeSet kLivePre = modeBit(ExposureMode::LivePreview);
inline constexpr ModeSet kCap = modeBit(ExposureMode::Capture);
inline constexpr ModeSet kFoc = modeBit(ExposureMode::Focus);
inline constexpr ModeSet kLiveFoc = modeBit(ExposureMode::LiveFocus);
inline constexpr ModeSet kNoModes = 0;
inline constexpr ModeSet kAllModes = kPre | kLivePre | kCap | kFoc | kLiveFoc;
inline constexpr bool hasMode(ModeSet set, ExposureMode m) {
    return (set & modeBit(m)) != 0;
}

// Decoding operations that turn a downloaded raw frame into 16-bit samples.
enum class DecodeOp : std::uint8_t {
    None,  // the downloaded samples are used as they are
    SwapSampleBytes,
    SwapAndDropLead,
    SwapAndHalveWidth,
    ConvertNVX42DataBIN11,
    ConvertNVX42DataBIN22,
    ConvertNVX42DataBIN44,
    ConvertNVX42LDataBIN11,
    ConvertNVX42LDataBIN22,
    ConvertNVX42LDataBIN44,
    ConvertNVX34PRODataBIN11,
    ConvertNVX34PRODataBIN22,
    ConvertNVX53DataBIN11,
    ConvertNVX53DataBIN22,
    ConvertNVX53DataBIN44,
    ConvertNVX53DataFocus,
    ConvertNVX59DataBIN11,
    ConvertNVX59DataBIN22,
    ConvertNVX59DataBIN44,
    ConvertNVX59DataFocus,
};

// Which arguments an operation takes after the buffer.
enum class DecodeArgs : std::uint8_t {
    None,        // op(buf) or no operation
    Lead,        // op(buf, lead)
    Size,        // op(buf, width, height)
    SizeAndLead  // op(buf, width, height, lead)
};
DecodeArgs decodeArgs(DecodeOp op);

enum class SendVariant : std::uint8_t { Old, New };  // sendRegisterNOVIXAOld / ...New

enum class TrimRule : std::uint8_t {
    None,       // exposure sent as read, ShortExposure 0
    ModelTrim,  // the model's ExposureTrim: short when below it, else subtracted
    FixedTrim,  // a fixed amount: short when at or below it, else subtracted
};

// A value that differs between a single-shot routine and its live twin.
template <typename T>
struct SingleLive {
    T single;
    T live;
    constexpr T pick(bool isLive) const { return isLive ? live : single; }
};

// One binning of a Capture routine.
struct CaptureRow {
    CameraFamily family;
    std::uint8_t bin;  // BinMode 1..4
    std::uint8_t hBin, vBin;
    std::uint16_t lineSize, verticalSize;
    std::int32_t patchSize;
    std::uint16_t leadSkip;           // with CameraCodeFlag 0
    std::uint16_t leadSkipCodeFlag1;  // with CameraCodeFlag 1 (differs only where the camera
                                      // code selects another read-out firmware)
    std::uint8_t byte30;
    std::uint16_t skipTop, skipBottom;  // fixed strip of the 3x3 focus-strip read-outs
    std::uint16_t frameWidth, frameHeight;
    DecodeOp decode;
};

// The one row of a Preview/Live Preview or Focus/Live Focus routine pair.
struct ModeRow {
    CameraFamily family;
    std::uint8_t hBin, vBin;
    std::uint16_t lineSize, verticalSize;
    SingleLive<std::int32_t> patchSize;
    std::uint16_t leadSkip;
    SingleLive<std::uint8_t> byte30;
    SingleLive<std::uint16_t> flag18;
    std::uint16_t frameWidth, frameHeight;
    DecodeOp decode;
};

// Constants of the focus window rule, with the Live Focus values of L and U.
struct FocusWindowRow {
    CameraFamily family;
    std::int32_t k, h, B;
    SingleLive<std::int32_t> L, U;
    std::int32_t T;
};

// Per family: which routines exist and which rule or option each one applies.
struct FamilyRoutines {
    CameraFamily family;
    ModeSet routines;           // routines the family has
    ModeSet modelTrim;          // routines applying the model's ExposureTrim
    std::uint16_t captureTrim;  // fixed trim of _CAP (0: none)
    std::uint16_t focusTrim;    // fixed trim of _Focus (0: none)
    ModeSet readsClamp;         // Clamp from "Signal Clamp"
    ModeSet readsFineTone;      // FineTone from the fine-tone caption
    ModeSet readsMotorHeating;  // MotorHeating from the heating radio buttons
    ModeSet readsDarkFrame;     // DarkFrame from the planner's dark box
    ModeSet keepsDarkFrame;     // routines that leave DarkFrame as it was
    ModeSet keepsFineTone;      // routines that leave FineTone as it was
    ModeSet flag20;             // routines sending Flag20 = 1
    ModeSet slowestReadout;     // Capture may ask for the slowest read-out at 1x1
    SendVariant send;
    bool captureDecodeByBin;  // decoder chosen by BinMode after the binning branches
};

std::span<const CaptureRow> captureRows();
std::span<const ModeRow> previewRows();
std::span<const ModeRow> focusRows();
std::span<const FocusWindowRow> focusWindowRows();
std::span<const FamilyRoutines> familyRoutineRows();

const FamilyRoutines& familyRoutines(CameraFamily family);
const CaptureRow* findCaptureRow(CameraFamily family, int binMode);
const ModeRow* findPreviewRow(CameraFamily family);
const ModeRow* findFocusRow(CameraFamily family);
const FocusWindowRow* findFocusWindow(CameraFamily family);

bool hasRoutine(CameraFamily family, ExposureMode mode);
// The trim rule of one routine and its fixed amount (for FixedTrim).
TrimRule trimRule(CameraFamily family, ExposureMode mode);
std::uint16_t fixedTrim(CameraFamily family, ExposureMode mode);

// Routine dispatch: the family whose routine runs for this model in this mode,
// or nothing when the model has no routine for the mode (or is unknown).
std::optional<CameraFamily> familyForModel(std::string_view modelName, ExposureMode mode);
// True for any of the model names the routines are chosen by.
bool isKnownModel(std::string_view modelName);
// Every model name, in dispatch order.
std::span<const std::string_view> knownModelNames();

std::string_view familyName(CameraFamily family);              // "NVX42"
std::string_view modeSuffix(ExposureMode mode);                // "_CAP"
std::string_view decodeOpName(DecodeOp op);                    // "ConvertNVX42DataBIN44"
std::optional<ExposureMode> parseMode(std::string_view text);  // "preview" ... "livefocus"

}  // namespace vesto
