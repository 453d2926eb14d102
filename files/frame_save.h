#pragma once
// Saving the frame a mode's buffer holds, with the size, image area and header
// values committed with it at its hand-off, whatever ran since. A buffer
// with no whole frame (none taken yet, a download writing it, a failed
// download) or a size that would run past the buffer writes nothing, and the
// result says why.
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "files/fits_writer.h"

namespace vesto {

struct HeldFrameSave {
    bool imageAreaOnly = false;             // Capture: "Ignore Overscan Area" ticked
    bool colorCamera = false;               // Capture: Bayer keywords for a 1x1 frame
    std::vector<UserKeyword> userKeywords;  // Capture: rows 1, 2, ... of the FIT header table
};

// Why the buffer's frame cannot be saved now ("no Capture frame has been
// taken", "the Capture frame is still downloading", ...); empty when it can.
std::optional<std::string> heldFrameRefusal(FrameBufferId id);

// The Capture frame with the user rows, trimmed to its image area when asked
// (a model without one has the whole frame as its area); the Preview and Focus
// frames whole, without user rows. Every keyword from the frame's own values.
FitsWriteResult WriteHeldFrame(const std::string& name, FrameBufferId id,
                               const HeldFrameSave& options = {});

}  // namespace vesto
