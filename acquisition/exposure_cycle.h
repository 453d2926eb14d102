#pragma once
// The single-frame exposure cycle: every family's Preview, Capture and Focus
// routine is this one engine driven by the family's register rows
// (register_fill.h) and cycle rows (exposure_rows.h). A routine fills and
// sends the record, notes the frame's header values, starts the exposure,
// waits it out while the window stays alive, downloads the frame on a worker
// thread, decodes it in its buffer and hands it to the display.
//
// The engine runs on the GUI thread (or the command line's main thread) and
// reads and writes the application state. What it shows and what it reads
// from controls goes through an ExposureHost, so the same engine serves the
// main window and the command line. Every wait goes through the process
// clock and pumps messages, so it runs instantly on the virtual clock.
#include <cstdint>
#include <string>

#include "acquisition/exposure_rows.h"
#include "acquisition/register_fill.h"

namespace vesto {

enum class ProgressBarId : std::uint8_t { PreviewTime, Preview, CaptureTime, Capture };

// A decoded frame ready for the display, in its mode's buffer.
struct FrameHandOff {
    ExposureMode mode = ExposureMode::Capture;
    int width = 0;
    int height = 0;
    FocusRender focusRender = FocusRender::Strip;
    bool measuresOverscan = false;  // MeasureOverscanLevel after the hand-offs
};

class ExposureHost {
public:
    virtual ~ExposureHost() = default;
    // The controls a routine reads when it fills the record.
    virtual RegisterInputs registerInputs(ExposureMode mode) = 0;
    // The advanced settings' trigger box ("Enable Trig-IN").
    virtual bool triggerTicked() = 0;
    virtual void setTimer1(bool on) = 0;
    // Status panel 1.
    virtual void setStatus(const std::string& text) = 0;
    virtual void setProgress(ProgressBarId bar, int percent) = 0;
    // Resize the mode's picture, show the frame, draw its histogram.
    virtual void handOff(const FrameHandOff& frame) = 0;
    // A failure the user must see (the warning panel of the status bar).
    virtual void warn(const std::string& message) = 0;
    // True once the frame now exposing is no longer wanted (the command
    // line's Ctrl-C): the routine tells the camera to stop, as STOP does,
    // and ends at its next wait without reading the frame out or handing it
    // on. A download already running is still waited for. The window never
    // abandons a frame.
    virtual bool frameAbandoned() { return false; }
};

// Runs the routine of `family` for a single-shot mode (Preview, Capture or
// Focus). Returns false when the family has no routine for the mode. The
// frame's size, image area and header values are committed to the mode's
// buffer at the hand-off, together with its samples (frame_commit.h).
bool runExposureRoutine(CameraFamily family, ExposureMode mode, ExposureHost& host);

// STOP: the camera ends the running exposure now and the Capture wait ends
// at its next pass. The moment is noted, so the frame can tell how long it
// was really exposed.
void requestStop();

// The Timer1 rules of a Capture routine (E = exposure ms, t = elapsed ms).
bool timerOffBeforeWait(const CaptureCycleRow& row, std::uint32_t exposureMs);
bool timerOffInWait(const CaptureCycleRow& row, std::uint32_t exposureMs, std::uint32_t elapsedMs);
// Length of the Capture after-wait in ms (0 when there is none).
std::uint32_t afterWaitMs(const CaptureCycleRow& row, std::uint8_t readoutSpeed, int binMode);
// The exposure wait's status text: prefix, elapsed share as "##.#", "%".
std::string exposureProgressText(const char* prefix, std::uint32_t elapsedMs,
                                 std::uint32_t exposureMs);
// Whole percent of a wait or a download, in unsigned 32-bit arithmetic as the
// bars always had it; 0 when nothing is to come.
int percentOf(std::uint32_t done, std::uint32_t total);

}  // namespace vesto
