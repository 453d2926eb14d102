#pragma once
// Fills the register record the way an exposure routine does before its send.
// Every per-model routine is this one engine driven by the rows of
// register_tables.h. The record is shared state: the engine writes exactly the
// fields the routine writes and leaves the others as the previous routine left
// them (the camera options Clamp, FineTone, MotorHeating and DarkFrame carry
// over between routines that do not set them).
#include <cstdint>
#include <optional>
#include <string>

#include "acquisition/register_block.h"
#include "acquisition/register_tables.h"

namespace vesto {

// What the routine reads from the controls, the model record and the other
// windows; plain values so the logic runs without any window.
struct RegisterInputs {
    int gainBar = 0;                  // position of the mode's gain bar (low 8 bits are sent)
    int offsetBar = 0;                // position of the mode's offset bar (low 8 bits are sent)
    int exposureBar = 0;              // position of the mode's exposure bar
    bool captureUnitSeconds = false;  // Capture only: the unit button reads "s", not "ms"
    bool highSpeedReadout = false;    // CheckBoxSpeed ("High Speed Readout")
    bool slowestReadout = false;      // CheckBoxSLOW of the advanced settings
    bool signalClamp = false;         // CheckBoxCLAMP of the advanced settings
    // Integer value of the LableFineTone caption; empty when the caption is not
    // a number, which stops the routines that read it before they send.
    std::optional<int> fineTone = 0;
    // Checked motor-heating radio button (0, 1 or 2); empty when none is checked.
    std::optional<std::uint8_t> motorHeating;
    bool darkFrame = false;  // the planner's CheckBoxDark
    int FocusCenterY = 0;
    int BinMode = 1;
    std::uint8_t CameraCodeFlag = 0;
    std::uint8_t ExposureTrim = 0;
};

// The decoder a routine runs on its buffer after the download. Only the
// arguments decodeArgs(op) names are meaningful; width and height are the
// decoded frame size and lead the LeadSkip the record carries.
struct DecodeCall {
    DecodeOp op = DecodeOp::None;
    int width = 0;
    int height = 0;
    int lead = 0;
    // The routine decodes with the frame size already in place (FrameWidth,
    // FrameHeight of an earlier read-out): a Capture binning without a row in
    // a family that picks its decoder after the binning branches.
    bool usesCurrentFrameSize = false;
};

// The call as text, e.g. "SwapAndDropLead(buf, 2112, 2072, 0)"; "none" when the
// samples are used as downloaded.
std::string describeDecode(const DecodeCall& call);

struct RegisterFill {
    bool routineExists = false;  // false: nothing was written
    // Why the routine stopped before writing anything (its fine-tone caption
    // is not a number); empty when it filled the record.
    std::string stopped;
    // A row for the mode (and, for Capture, for BinMode) exists. Without one the
    // geometry (HBin, VBin, LineSize, VerticalSize, LeadSkip, Byte30), PatchSize
    // and the frame size keep their earlier values.
    bool rowExists = false;
    std::int32_t PatchSize = 0;     // valid when rowExists
    std::uint16_t FrameWidth = 0;   // valid when rowExists
    std::uint16_t FrameHeight = 0;  // valid when rowExists
    DecodeCall decode;
    bool copiesFrameArea = false;  // Capture: FrameArea* take the model's area of areaBin
    int areaBin = 0;
    SendVariant send = SendVariant::Old;
    // The exposure the observer asked for, in ms, before any trim: the
    // integration the frame collects (the camera adds back what the trim took).
    std::uint32_t AskedMs = 0;
};

// Fills `record` as the routine of `family` for `mode` does. With no such
// routine the record is left untouched and routineExists is false; a routine
// that reads the fine tone while it is not a number leaves it untouched too
// and says so in `stopped`.
RegisterFill fillRegister(CameraFamily family, ExposureMode mode, const RegisterInputs& in,
                          RegisterBlock& record);

// The focus window rule: skips placing the read-out strip around FocusCenterY.
struct FocusSkips {
    std::uint16_t SkipTop = 0;
    std::uint16_t SkipBottom = 0;
};
FocusSkips focusWindowSkips(const FocusWindowRow& row, bool live, int focusCenterY);

// The trim rules on an exposure in milliseconds.
struct TrimmedExposure {
    std::uint32_t ExposureTime = 0;
    std::uint8_t ShortExposure = 0;
};
TrimmedExposure applyTrim(TrimRule rule, std::uint32_t exposureMs, std::uint32_t trimMs);

// The text a stopped routine gives for a fine-tone caption that is not a number.
inline constexpr const char* kFineToneNotANumber =
    "Error:The fine tone of the advanced settings is not a number; no exposure was started";

// ReadoutSpeed: 0 normal, 1 high speed, 2 slowest.
std::uint8_t readoutSpeed(CameraFamily family, ExposureMode mode, const RegisterInputs& in);

}  // namespace vesto
