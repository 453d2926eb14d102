/*
 * Gathers what belongs to a frame in the making and turns a buffer's record over to it at commit.
 * Header values and image area wait in a PendingFrame while the HeldFrame goes on describing the
 * previous frame. BufferRun changes that shared record in place, through the reference it takes at
 * construction.
 */
#include "acquisition/frame_commit.h"

#include <cstring>

#include "platform/text_format.h"

namespace vesto {

// One reading of the clock feeds all four fields, so date, time and UTC stamp cannot fall on
// different sides of midnight.
void noteStartTime(FrameValues& v) {
    const WallTime now = wallTimeNow();
    v.FrameDate = isoDateText(now);
    v.FrameTime = clockTimeText(now);
    v.FrameTimestamp = preciseTimeText(now);
    v.FrameStartUtcMs = now.utcMs;
}

FrameValues frameValuesAtStart(std::uint32_t askedMs, std::uint8_t binMode) {
    FrameValues v;
    v.FrameModel = App.ModelName;
    v.FrameBin = binMode;
    v.FrameGain = App.Register.Gain;
    v.FrameOffset = App.Register.Offset;
    v.FrameExposure = App.Register.ExposureTime;
    v.FrameAskedMs = askedMs;
    noteStartTime(v);
    v.FrameTemperature = App.CcdTemperature;
    v.FrameDark = App.Register.DarkFrame != 0;
    // The cooler as it stands: the sensor only when this camera has been read.
    const bool sensorRead = App.CcdTemperatureDevice && App.DeviceName &&
                            std::strcmp(App.CcdTemperatureDevice, App.DeviceName) == 0;
    v.FrameCcdTemperature = sensorRead ? std::optional(App.CcdTemperature) : std::nullopt;
    v.FrameSetTemperature = App.CoolerTarget;
    // TecPower is scaled with 255 as 100 percent: 51 is recorded as 20. Without a target the field
    // stays empty instead of reading 0.
    v.FrameCoolerPower =
        App.CoolerTarget ? std::optional(App.TecPower * 100.0 / 255.0) : std::nullopt;
    return v;
}

void takeImageArea(const ModelRecord& model, int binMode, PendingFrame& frame) {
    // Bins 1 to 4 use entries 0 to 3; any other bin leaves the area as it was. The frame's width
    // and height must be set before the call, since the fallback copies them.
    if (binMode < 1 || binMode > 4) return;
    const auto i = static_cast<std::size_t>(binMode - 1);
    if (!model.HasArea[i]) {
        // A model without an image area is all image.
        frame.areaX = frame.areaY = 0;
        frame.areaWidth = frame.width;
        frame.areaHeight = frame.height;
        return;
    }
    frame.areaX = model.AreaX[i];
    frame.areaY = model.AreaY[i];
    frame.areaWidth = model.AreaWidth[i];
    frame.areaHeight = model.AreaHeight[i];
}

BufferRun::BufferRun(FrameBufferId id) : id_(id), held_(heldFrame(id)) {
    held_.State = BufferState::Exposing;
}

BufferRun::~BufferRun() {
    // Complete is left alone here: an exit before downloading() keeps the old frame complete, one
    // between downloading() and commit() leaves it false.
    held_.State = BufferState::Holding;
}

void BufferRun::downloading() {
    held_.Complete = false;
    held_.State = BufferState::Downloading;
}

void BufferRun::commit(const PendingFrame& frame) {
    App.FrameWidth = frame.width;
    App.FrameHeight = frame.height;
    if (id_ == FrameBufferId::Capture) {
        App.FrameAreaX = frame.areaX;
        App.FrameAreaY = frame.areaY;
        App.FrameAreaWidth = frame.areaWidth;
        App.FrameAreaHeight = frame.areaHeight;
    }
    held_.Complete = true;
    held_.Width = frame.width;
    held_.Height = frame.height;
    held_.AreaX = frame.areaX;
    held_.AreaY = frame.areaY;
    held_.AreaWidth = frame.areaWidth;
    held_.AreaHeight = frame.areaHeight;
    held_.Values = frame.values;
    held_.State = BufferState::Holding;
}

}  // namespace vesto
