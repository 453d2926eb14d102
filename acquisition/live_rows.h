#pragma once
// How each family's live routines differ from the default live loop. One
// row per family and live mode; the engine (live_loop.h) reads nothing else.
#include "acquisition/exposure_rows.h"

namespace vesto {

struct LivePreviewRow {
    CameraFamily family;
    // Timer1 runs through the exposure wait and goes off after it, before
    // the download (the default: off from the start of each frame).
    bool timerOffAfterWait;
    // The exposure's start is taken once, before the loop: from the second
    // frame on the wait ends at once and the download follows beginVideo.
    bool startTakenOnce;
    // Timer1 goes off once before the loop and on once after it, not per frame.
    bool timerAroundLoop;
    bool clearsSettingsFlag;  // LiveSettingsChanged cleared before the loop
    bool overscanAfterLoop;   // the overscan is measured once, after the loop
};

struct LiveFocusRow {
    CameraFamily family;
    bool clearsStopRequest;   // StopRequest cleared before each frame
    bool downloadWaitSleeps;  // the download wait sleeps 10 ms per pass
};

const LivePreviewRow& livePreviewRow(CameraFamily family);
const LiveFocusRow& liveFocusRow(CameraFamily family);

}  // namespace vesto
