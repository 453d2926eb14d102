#pragma once
// The camera's side of raw frame decoding: from the sensor's picture to the
// bytes the camera sends for a record, one raw layout per decoding operation
// (the inverse of acquisition/decoders.h).
//
// The picture is the read-out at the camera's binning, unsigned 16-bit
// samples row after row. Where the decoder loses nothing it is exactly the
// frame the decoder gives back. Where the decoder combines samples, the
// picture is the finer read-out they come from and the frame is their
// combination:
//   SwapAndHalveWidth      picture LineSize x VerticalSize; frame sample =
//                          mean of a horizontal pair (fraction dropped)
//   ConvertNVX42DataBIN11  picture LineSize/2 x 2*VerticalSize = frame
//   ConvertNVX42DataBIN22  same picture; frame = vertical pairs added
//   ConvertNVX42DataBIN44  same picture; frame = 2 x 2 blocks added
//   ConvertNVX42LDataBIN44 picture LineSize x VerticalSize; frame =
//                          horizontal pairs added
//   ConvertNVX53/59DataBIN11  picture = the frame (2816 x 3940, 3328 x 4640)
//   ConvertNVX53/59DataBIN22  picture 2816 x 1970 / 3328 x 2320; frame =
//                          horizontal pairs added
//   ConvertNVX53/59DataBIN44  picture 2816 x 985 / 3328 x 1160; frame =
//                          horizontal runs of four added
//   ConvertNVX53/59DataFocus  picture = the rows of the frame the read-out
//                          carries: L x (2 x row pairs sent)
//   every other operation   picture LineSize x VerticalSize = frame
// Sums are clipped to 65535.
//
// A few frame samples cannot be carried by the channel read-outs: the first
// sample of every even work row of the NVX53 is always 0 (it reaches frame
// column 0 of its decoders), the NVX53 4x4 frame's top row gets only its
// right half's samples, and in the 1x1 quadrant interleave Qc's last column
// is Qd's first, so frame column W - 1 of the even rows repeats samples of
// column 0 of odd rows (the encoder gives Qd precedence). The encoder
// carries everything else exactly.
//
// Lead samples and the parts of a read-out no frame sample comes from carry
// a bias-like filler: `level` plus a small ripple by position.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "acquisition/decoders.h"
#include "acquisition/register_block.h"

namespace vesto::sim {

enum class EncodeStatus : std::uint8_t {
    Ok,
    BadGeometry,     // the record's read-out does not fit the operation's layout
    BadPicture,      // the picture does not have the planned size
    BufferTooSmall,  // the destination is shorter than rawBytes
};

struct EncodeResult {
    EncodeStatus status = EncodeStatus::Ok;
    FrameSize picture;          // the picture the encoder takes
    std::size_t rawBytes = 0;   // bytes written: (LineSize x VerticalSize + LeadSkip) x 2
    DecodeParams decodeParams;  // the decoder's arguments for this read-out
    std::string message;        // why, when status is not Ok
};

// What encodeRawFrame needs and writes for a record's read-out (LineSize,
// VerticalSize, LeadSkip), without writing anything.
EncodeResult planEncode(DecodeOp op, const RegisterBlock& record);

// Writes the raw frame the camera sends: exactly rawBytes bytes of `raw`.
EncodeResult encodeRawFrame(DecodeOp op, const RegisterBlock& record,
                            std::span<const std::uint16_t> picture, std::span<std::uint8_t> raw,
                            std::uint16_t level);

// Sample `index` of the filler: level plus a ripple of 0 ... 15, clipped.
std::uint16_t fillerSample(std::size_t index, std::uint16_t level);

}  // namespace vesto::sim
