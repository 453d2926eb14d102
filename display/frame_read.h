#pragma once
// Whether the window (or the command line) may read a frame from one of the
// application state's buffers now. Two things forbid it: a size whose
// samples would run past the buffer's end (a mode panel keeps the frame size
// of another mode or model), and a download that is writing the buffer
// (frame_commit.h). Every App-level reader asks first; what it cannot read
// it shows black, or leaves as it was while the download runs.
#include <string>

#include "app/app_state.h"

namespace vesto {

enum class FrameReadOutcome : std::uint8_t {
    Read,
    TooLarge,     // width x height samples do not fit the buffer
    Downloading,  // the download worker is replacing the samples
};

struct FrameRead {
    FrameReadOutcome outcome = FrameReadOutcome::Read;
    std::string reason;  // why not, for the user; empty when the frame may be read
    bool ok() const { return outcome == FrameReadOutcome::Read; }
};

FrameRead checkFrameRead(FrameBufferId id, int width, int height);

// Status panel 6 when a view could not show its frame: "Error:Nothing shown,
// ..." (shown black) or "Wait:..." (the picture follows at the hand-off).
std::string viewMessage(const FrameRead& read);

}  // namespace vesto
