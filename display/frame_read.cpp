/*
 * Decides whether a held frame may be read now; checkFrameRead gives the outcome and its reason,
 * and viewMessage puts the panel's prefix before that reason.
 */
#include "display/frame_read.h"

#include "display/frame.h"

namespace vesto {

FrameRead checkFrameRead(FrameBufferId id, int width, int height) {
    const std::string name = frameBufferName(id);
    // Tested first, so a frame that is both downloading and too large is reported as downloading.
    if (heldFrame(id).State == BufferState::Downloading)
        return {FrameReadOutcome::Downloading, "the " + name + " frame is still downloading"};
    const std::size_t capacity = frameBuffer(id).size();
    if (frameBytes(width, height) > capacity)
        return {FrameReadOutcome::TooLarge,
                "the " + name + " " + frameTooLargeText(width, height, capacity)};
    // The defaults mean readable: outcome Read, empty reason.
    return {};
}

std::string viewMessage(const FrameRead& read) {
    switch (read.outcome) {
        case FrameReadOutcome::Read:
            break;
        case FrameReadOutcome::TooLarge:
            return "Error:Nothing shown, " + read.reason;
        case FrameReadOutcome::Downloading:
            return "Wait:" + read.reason + "; the picture follows when it arrives";
    }
    return {};
}

}  // namespace vesto
