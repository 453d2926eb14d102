/*
 * Checks whether a mode's buffer holds a whole frame and, if so, writes it as a FITS file.
 * WriteHeldFrame asks heldFrameRefusal first and hands its reason on as the result, so a refused
 * save never reaches the file writer.
 */
#include "files/frame_save.h"

#include "display/frame.h"
#include "files/fits_keywords.h"

namespace vesto {

std::optional<std::string> heldFrameRefusal(FrameBufferId id) {
    const HeldFrame& held = heldFrame(id);
    const std::string name = frameBufferName(id);
    if (held.State == BufferState::Downloading)
        return "the " + name + " frame is still downloading";
    if (!held.Complete) {
        // A start time of 0 tells a buffer never filled from one whose last download failed.
        if (held.Values.FrameStartUtcMs == 0) return "no " + name + " frame has been taken";
        return "the " + name + " buffer holds no whole frame since its last download failed";
    }
    const std::size_t capacity = frameBuffer(id).size();
    // A frame that fills the buffer exactly still passes.
    if (frameBytes(held.Width, held.Height) > capacity)
        return "the " + name + " " + frameTooLargeText(held.Width, held.Height, capacity);
    return std::nullopt;
}

FitsWriteResult WriteHeldFrame(const std::string& name, FrameBufferId id,
                               const HeldFrameSave& options) {
    if (const std::optional<std::string> why = heldFrameRefusal(id)) {
        FitsWriteResult refused;
        refused.path = name;
        refused.notes.push_back("Error:File not written " + name + " (" + *why + ")");
        refused.message = refused.notes.front();
        return refused;
    }
    const HeldFrame& held = heldFrame(id);
    FrameRegion region;
    region.data = frameBuffer(id).data();
    // The frame size stays whole when the region is trimmed below, because data still points at
    // the buffer's first pixel and x and y count from there.
    region.frameWidth = region.width = held.Width;
    region.frameHeight = region.height = held.Height;
    FrameDescription description = describeFrame(held.Values);
    std::vector<UserKeyword> rows;
    if (id == FrameBufferId::Capture) {
        // Comes before the Bayer layout, which depends on the corner where the saved region
        // starts.
        if (options.imageAreaOnly) {
            region.x = held.AreaX;
            region.y = held.AreaY;
            region.width = held.AreaWidth;
            region.height = held.AreaHeight;
        }
        // The display shows colour only at 1x1; the file then says how to.
        if (options.colorCamera && held.Values.FrameBin == 1)
            description.bayer = bayerLayout(held.Values.FrameModel, region.x, region.y);
        rows = options.userKeywords;
    }
    return writeFitsFile(name, region, buildFitsHeader(held.Values, description, rows));
}

}  // namespace vesto
