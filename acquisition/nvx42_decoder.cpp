// NVX42 raw layout: what the camera sends for ConvertNVX42DataBIN11/22/44.
//
// The NVX42 sensor reads two adjacent rows at once through two outputs and
// sends them as one line: the samples of the upper row (a) and of the lower
// row (b) alternate, a0 b0 a1 b1 ..., each high byte first, after `lead`
// samples. A line holds twice the row's samples.
//
//   BIN11 (buffer, W, H, lead): H/2 lines of 2W samples; line i gives frame
//     rows 2i (a) and 2i + 1 (b); H is even.
//     Capture 1x1: LineSize 6656 x VerticalSize 1015 -> 3328 x 2030.
//     Focus: 6224 x 100 -> 3112 x 200.
//   BIN22 (buffer, W, H, lead): H lines of 2W samples; frame sample c of row i
//     is a_c + b_c clipped to 65535, the two rows binned here.
//     Capture 2x2 (HBin 2, VBin 1): 3328 x 1015 -> 1664 x 1015.
//     VIS5P Capture 4x4 comes the same way: 720 x 263 -> 360 x 263.
//   BIN44 (buffer, W, H, lead): H lines of 4W samples; frame sample c of row i
//     is the sum of line samples 4c ... 4c + 3 (a_2c, b_2c, a_2c+1, b_2c+1:
//     a 2 x 2 block), clipped to 65535.
//     Capture 4x4 (HBin 2, VBin 2): 3328 x 507 -> 832 x 507.
//     Preview: 3120 x 507 -> 780 x 507.
//
// In every case the decoder reads exactly lead + LineSize x VerticalSize
// samples, the whole download.
#include "acquisition/decoder_internal.h"
#include "acquisition/sample_kernels.h"

namespace vesto::detail {

void convertNVX42(DecodeOp op, std::uint8_t* buffer, const DecodeParams& params) {
    const std::size_t w = static_cast<std::size_t>(params.width);
    const std::size_t h = static_cast<std::size_t>(params.height);
    const std::size_t lead = static_cast<std::size_t>(params.lead);
    switch (op) {
        case DecodeOp::ConvertNVX42DataBIN11:
            kernels::forEachLine(buffer, lead, 2 * w, 2 * w, h / 2,
                                 [w](const std::uint16_t* in, std::uint16_t* out) {
                                     kernels::splitPairs(in, out, out + w, w);
                                 });
            break;
        case DecodeOp::ConvertNVX42DataBIN22:
            kernels::reduceGroups(buffer, w * h, lead, 2, kernels::GroupRule::SaturatingSum);
            break;
        case DecodeOp::ConvertNVX42DataBIN44:
            kernels::reduceGroups(buffer, w * h, lead, 4, kernels::GroupRule::SaturatingSum);
            break;
        default:
            break;
    }
}

}  // namespace vesto::detail
