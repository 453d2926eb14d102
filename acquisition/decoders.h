#pragma once
// Raw frame decoding. The download leaves the camera's read-out in a mode's
// buffer: 16-bit samples, high byte first, possibly after LeadSkip samples
// that are not image data, and for some sensors with the lines of two or four
// read-out channels interleaved. Each operation turns that, in place, into
// the frame every later stage reads: width x height unsigned 16-bit samples,
// low byte first, row after row, starting at the buffer's first byte.
//
// Every operation reads and writes a fixed span of the buffer for its
// arguments (planDecode gives its length). decodeFrame refuses a shorter
// buffer and then leaves it untouched; it never touches bytes beyond that
// span. Bytes of the span past the frame hold what the operation's steps
// leave there (the channel decoders' work area, earlier contents).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "acquisition/decoders_export.h"
#include "acquisition/register_tables.h"  // DecodeOp, decodeArgs()

namespace vesto {

// What the routines pass after the buffer: the decoded frame size and the
// lead samples to drop. An operation ignores the values it does not take
// (decodeArgs() names them); the channel and NVX34PRO decoders have a fixed
// geometry.
struct DecodeParams {
    int width = 0;
    int height = 0;
    int lead = 0;
};

struct FrameSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const FrameSize&, const FrameSize&) = default;
};

enum class DecodeStatus : std::uint8_t {
    Ok,
    BadArguments,    // a size is negative or not the shape the layout needs
    BufferTooSmall,  // the buffer is shorter than requiredBytes; nothing was touched
};

struct DecodeResult {
    DecodeStatus status = DecodeStatus::Ok;
    FrameSize frame;                // the frame left at the start of the buffer
    std::size_t requiredBytes = 0;  // buffer bytes the operation reads or writes
    std::size_t inputBytes = 0;     // of those, the camera data it reads, lead included
    std::string message;            // why, when status is not Ok
};

// Sizes and validity of one operation, without touching any buffer.
VESTO_DECODERS_API DecodeResult planDecode(DecodeOp op, const DecodeParams& params);

// Decodes in place. DecodeOp::None leaves the samples as downloaded.
VESTO_DECODERS_API DecodeResult decodeFrame(DecodeOp op, std::span<std::uint8_t> buffer,
                                            const DecodeParams& params);

// The two resampling operations on a frame 1408 samples wide: ZoomOut2X
// doubles it to 2816 x (2 x height), ZoomIn2X halves it to 704 x (height / 2),
// both bilinear and in place.
enum class ZoomOp : std::uint8_t { ZoomOut2X, ZoomIn2X };
inline constexpr int kZoomSourceWidth = 1408;

VESTO_DECODERS_API DecodeResult planZoom(ZoomOp op, int height);
VESTO_DECODERS_API DecodeResult zoomFrame(ZoomOp op, std::span<std::uint8_t> buffer, int height);

}  // namespace vesto
