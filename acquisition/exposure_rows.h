#pragma once
// How each family's Preview, Capture and Focus routines differ from the one
// cycle they all share: the supervisor tick rules around the exposure wait,
// the waits after it, the status texts, the trigger and shutter calls, and
// the hand-offs. One row per family and mode; the engine (exposure_cycle.h)
// reads nothing else.
#include <array>
#include <cstddef>
#include <cstdint>

#include "acquisition/register_tables.h"

namespace vesto {

// Whether Timer1 goes off once, right after beginVideo (E = exposure ms).
enum class PreWaitRule : std::uint8_t {
    Never,
    Always,
    Below,   // E < limit
    AtMost,  // E <= limit
};

// Whether Timer1 goes off in a pass of the exposure wait (t = elapsed ms).
enum class InWaitRule : std::uint8_t {
    Never,
    RemainingSigned,    // E - limit < t, as signed 32-bit numbers
    RemainingUnsigned,  // E - limit < t, as unsigned 32-bit numbers
    ElapsedBelow,       // t < limit
};

// What a Capture routine does between the exposure wait and the download.
enum class AfterWait : std::uint8_t {
    None,
    Buffering,   // "Buffering...": the camera moves the frame into its memory
    CcdReading,  // "CCD Reading...", then polls the camera until it is ready
};

// The focus picture drawn from a downloaded strip.
enum class FocusRender : std::uint8_t { Strip, Rows, StripBayer };

struct CaptureCycleRow {
    CameraFamily family;
    PreWaitRule pre;
    std::uint32_t preLimit;
    InWaitRule in;
    std::uint32_t inLimit;
    AfterWait after;
    // Length of the after-wait by ReadoutSpeed 0, 1, 2, divided by BinMode.
    std::array<std::uint32_t, 3> afterMs;
    bool afterWaitSleeps;      // the after-wait sleeps 10 ms per pass
    bool trigStatusPause;      // 1000 ms more when the trigger input has fired
    bool armsTrigger;          // setTrigEnable_INT from the advanced trigger box
    bool shutterForDark;       // Shutter(device, 1) when a dark frame is asked for
    const char* startStatus;   // shown before beginVideo, or nullptr
    const char* progressText;  // prefix of the percentage during the wait
    bool downloadingStatus;    // "Downloading..." before the download
    bool sleeps;               // the exposure and download waits sleep 10 ms per pass
    bool measuresOverscan;     // the routine measures the overscan itself
    bool doneStatus;           // "Done" after the hand-offs
};

struct PreviewCycleRow {
    CameraFamily family;
    bool timerOnDuringWait;                     // Timer1 goes off only after the exposure wait
    bool armsTrigger;                           // setTrigEnable_INT before the send
    bool downloadOnGuiThread;                   // no worker; Timer1 is never turned off
    bool fastDownloadPoll;                      // 1 ms sleep, then messages, per download pass
    bool decodeBeforeTimerOn;                   // decodes before Timer1 goes on again
    bool clearsExposureBusy;                    // the routine ends the busy state itself
    std::uint16_t handOffWidth, handOffHeight;  // fixed size of the hand-offs, 0: the frame's
};

struct FocusCycleRow {
    CameraFamily family;
    bool clearsStopRequest;
    bool beginVideoFirst;  // beginVideo, then Timer1 off
    FocusRender render;
};

// True when the table has one row per family, in the enum's order, so a
// family's row is found by its index.
template <typename Row, std::size_t N>
constexpr bool rowsIndexedByFamily(const Row (&rows)[N]) {
    if (N != kCameraFamilyCount) return false;
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(rows[i].family) != i) return false;
    return true;
}

const CaptureCycleRow& captureCycleRow(CameraFamily family);
const PreviewCycleRow& previewCycleRow(CameraFamily family);
const FocusCycleRow& focusCycleRow(CameraFamily family);

// Status texts of the cycle.
inline constexpr const char* kExposuringText = "Exposuring...";
inline constexpr const char* kDownloadingText = "Downloading...";
inline constexpr const char* kBufferingText = "Buffering...";
inline constexpr const char* kCcdReadingText = "CCD Reading...";
inline constexpr const char* kWaitingBufferedText = "Waiting Buffered";
inline constexpr const char* kDoneText = "Done";

}  // namespace vesto
