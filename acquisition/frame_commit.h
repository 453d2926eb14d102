#pragma once
// How a routine makes a new frame without spoiling the one its buffer holds.
//
// A mode's static buffer is both the download target and the only copy of
// its last complete frame; keeping a second copy for the few seconds of a
// download would double the largest allocation (35 MB for Capture). So:
//
//   send ........ exposure ........ download, decode ........ hand-off
//   [Exposing: buffer untouched]   [Downloading: samples replaced]  [Holding]
//
// From the send until the download worker starts, the buffer still holds the
// last complete frame, and its size, image area and header values stay with
// it in the buffer's HeldFrame: showing, measuring and saving keep working on
// that frame. While the worker writes and the samples are decoded in place,
// the buffer holds no whole frame: it is marked Downloading, and every reader
// is refused (the window says so and renders again at the hand-off). The new
// frame's size, area and values wait in a PendingFrame and are committed at
// the hand-off, together with its samples.
#include <cstdint>

#include "app/app_state.h"

namespace vesto {

// The frame a routine is making, kept aside until its hand-off.
struct PendingFrame {
    std::uint16_t width = 0, height = 0;
    std::uint16_t areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
    FrameValues values;
};

// The header values of a frame whose exposure starts now: gain, offset and
// exposure from App.Register as just sent, the exposure asked for, the model,
// the bin, App.CcdTemperature, the dark flag of the record and the wall clock.
FrameValues frameValuesAtStart(std::uint32_t askedMs, std::uint8_t binMode);
// The wall clock's date, time and start stamp of a frame starting now.
void noteStartTime(FrameValues& values);

// The image area a Capture frame of `width` x `height` at `binMode` gets from
// the model record: the model's own, or the whole frame when the model gives
// none for that bin.
void takeImageArea(const ModelRecord& model, int binMode, PendingFrame& frame);

// A routine's hold on its buffer: Exposing from construction, Downloading
// once the samples are being replaced, Holding again on every way out.
class BufferRun {
public:
    explicit BufferRun(FrameBufferId id);
    ~BufferRun();
    BufferRun(const BufferRun&) = delete;
    BufferRun& operator=(const BufferRun&) = delete;

    // The download is about to write: the last complete frame is gone.
    void downloading();
    // The decoded frame is in the buffer: its size (and, for Capture, its
    // image area) become the frame now held, and the buffer's record takes
    // all of it.
    void commit(const PendingFrame& frame);

private:
    FrameBufferId id_;
    HeldFrame& held_;
};

}  // namespace vesto
