#pragma once
// Sky frames for the simulated cameras: for the read-out a record describes,
// the sensor's picture of the sky (sim/sky_renderer.h), sent in the camera's
// own raw layout (sim/raw_encoders.h), so that the program's decoder gives
// back what the sensor saw.
//
// The picture is the camera's read-out before the decoder combines samples
// (raw_encoders.h says how each operation combines them). Where a decoder
// adds n picture samples into one frame sample, each picture sample carries
// 1/n of the bias, so every decoded frame sits on the same pedestal for the
// same offset; signal and read noise add up as in on-chip binning.
//
// A record the camera's model has no routine row for gets the test pattern.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "acquisition/decoders.h"
#include "acquisition/register_block.h"
#include "acquisition/register_tables.h"
#include "sim/frame_source.h"
#include "sim/sky_renderer.h"

namespace vesto::sim {

enum class SkyReadoutStatus : std::uint8_t {
    Ok,
    UnknownModel,  // the camera's model name dispatches to no routine
    NoRow,         // no routine of the model reads out this geometry
    NoLayout,      // the raw layout cannot carry this read-out
};

// Which routine's read-out a record describes, and where its picture sits
// on the sensor. Sensor coordinates are those of the model's 1x1 Capture
// frame, overscan included.
struct SkyReadout {
    SkyReadoutStatus status = SkyReadoutStatus::Ok;
    std::string message;  // why, when status is not Ok

    ExposureMode mode = ExposureMode::Capture;
    CameraFamily family = CameraFamily::NVX31;
    int bin = 0;  // BinMode of a Capture read-out; 0 in the other modes
    DecodeOp op = DecodeOp::None;
    FrameSize frame;    // the frame the routine shows
    FrameSize picture;  // what the camera reads out (the encoder's picture)
    // Picture samples per frame sample along each axis; the decoder adds
    // them, except SwapAndHalveWidth, which takes their mean.
    int combineX = 1, combineY = 1;
    int summed = 1;  // picture samples added into one frame sample
    std::size_t rawBytes = 0;
    FrameGeometry geometry;  // of the picture
};

// Matches the record's HBin, VBin, LineSize, VerticalSize and LeadSkip
// against the model's Capture rows, then its Preview and Focus rows; a
// geometry that two routines share with different decoders is told apart
// by the record's Byte30 and Flag20.
SkyReadout findSkyReadout(const RegisterBlock& record, std::string_view modelName);

// What varies between two frames of the same request.
struct FrameStamp {
    std::uint64_t index = 0;    // frames made before this one: noise and seeing
    std::uint64_t clockMs = 0;  // read-out start since the first frame: the focus drift
};

ExposureConditions skyConditions(const FrameRequest& request, const FrameStamp& stamp);

// The bias every decoded frame of this record sits on (ADU).
double skyFrameBias(const RegisterBlock& record);

// Renders the picture the camera reads out for a request: picture.width x
// picture.height samples, row after row. Nothing is rendered when the
// status is not Ok.
SkyReadout renderPicture(const FrameRequest& request, const FrameStamp& stamp,
                         std::vector<std::uint16_t>& picture);

// The raw frame for a request at a given stamp: exactly `bytes` bytes. A
// download of another length than the read-out's gets what fits, or the
// read-out followed by bias-like filler.
void skyFrameAt(const FrameRequest& request, const FrameStamp& stamp, std::uint8_t* dst,
                std::size_t bytes);
// The same, keeping the picture it rendered (empty for the test pattern).
void skyFrameAt(const FrameRequest& request, const FrameStamp& stamp, std::uint8_t* dst,
                std::size_t bytes, std::vector<std::uint16_t>& picture);

// The frame source: skyFrameAt with the next frame index and the clock's time.
void skyFrame(const FrameRequest& request, std::uint8_t* dst, std::size_t bytes);

// Milliseconds since the first frame of the program (0 before it): the
// clock of the focus drift, so every run starts in focus whenever the
// machine was started.
std::uint64_t skyDriftClockMs();

// Frames skyFrame has made in this process: the index the next one gets.
std::uint64_t skyFramesMade();

}  // namespace vesto::sim
