#pragma once
// The live loops: Live Preview and Live Focus turn a mode's single exposure
// into a sequence that runs until its flag (LivePreviewOn, LiveFocusOn) is
// cleared, by the live button's second click or by a panel switch.
//
// How a loop moves: the record of the family's live row is filled and sent
// once; then, while the flag is 1, each pass exposes, downloads on a worker,
// decodes and hands the frame to the window, resends the record when a
// gain, offset or exposure bar moved during the frame (once, whatever the
// number of moves; the last positions win), and measures the overscan. The
// flag is tested only between frames, so a stop always lets the current
// frame finish. Every wait pumps messages: the stop click and the bars'
// handlers run in the middle of a loop. A frame that cannot be received or
// decoded ends the loop (the host has been told why), rather than repeating
// the same failure without end.
//
// The families differ in a few rules, given as rows (live_rows.h); the steps
// are those of the single-frame cycle (cycle_steps.h).
#include <string_view>

#include "acquisition/exposure_cycle.h"

namespace vesto {

// The window and the command line as the live loops see them.
class LiveHost : public ExposureHost {
public:
    // MeasurePreviewOverscan or MeasureFocusOverscan of the frame just shown
    // (mode Preview or Focus).
    virtual void measureOverscan(ExposureMode mode) = 0;
};

// Runs the family's _LivePreview or _LiveFocus routine until its flag is
// cleared. False when the family has no such routine (nothing was done).
bool runLiveRoutine(CameraFamily family, ExposureMode mode, LiveHost& host);

// The live buttons' dispatch on the model name: Live Preview as the Preview
// button, Live Focus in its own order. False when no routine ran.
bool dispatchLive(std::string_view modelName, ExposureMode mode, LiveHost& host);

}  // namespace vesto
