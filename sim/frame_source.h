#pragma once
// Where the bytes of a downloaded frame come from. The camera asks its frame
// source for the whole raw frame once the exposure has ended; a source may
// be replaced (sim/simulator.h) by one that renders a sky per camera family.
#include <cstddef>
#include <cstdint>

#include "acquisition/register_block.h"
#include "sim/camera_models.h"

namespace vesto::sim {

struct FrameRequest {
    const RegisterBlock& record;  // the record the exposure was started with
    const SimCameraInfo& camera;
    std::uint64_t seed;
    std::uint32_t exposedMs;  // shorter than the record's time after a force stop
    double ccdTemperature;    // when the read-out starts
    bool shutterClosed;       // a dark frame
};

using FrameSource = void (*)(const FrameRequest& request, std::uint8_t* dst, std::size_t bytes);

// The bytes of the raw frame a record describes: every line of the read-out
// window plus the lead-in samples, two bytes per sample. The one place that
// knows the raw layout's size.
std::uint64_t rawFrameBytes(const RegisterBlock& record);

// A deterministic pattern: two crossing ramps of 16-bit samples, high byte
// first, lifted by a level from the seed and the record, with a little
// hashed texture in the low bits. Same seed and record, same bytes.
void testPatternFrame(const FrameRequest& request, std::uint8_t* dst, std::size_t bytes);

}  // namespace vesto::sim
