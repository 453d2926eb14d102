// NVX42L raw layout: what the camera sends for ConvertNVX42LDataBIN11/22/44.
// The NVX31 uses the same decoders, and so does the NVX34 for its Focus
// read-out.
//
// The sensor's horizontal register has an output at each end and both are
// sampled together, so each line arrives as (left, right) pairs: the left
// output walks from the first column towards the middle, the right output
// from the last column towards the middle. For a line of n samples (n even),
// raw sample 2k is column k and raw sample 2k + 1 is column n - 1 - k,
// k = 0 ... n/2 - 1; each sample high byte first; lines follow each other
// after `lead` samples.
//
//   BIN11, BIN22 (buffer, W, H, lead): H lines of W samples (W even), binned
//     on the chip by the camera; the frame is the unfolded lines.
//     NVX31: Capture 1x1 2160 x 1560, 2x2 1080 x 780, Focus 1080 x 200.
//     NVX42L: Capture 1x1 3328 x 2030, 2x2 1664 x 1015, Focus 1664 x 200.
//     NVX34: Focus 800 x 596.
//   BIN44 (buffer, W, H, lead): H lines of 2W samples, unfolded, then
//     horizontal pairs added and clipped to 65535: the camera bins 2 x 4 and
//     the decoder the remaining 2 across.
//     NVX31: 1080 x 390 -> 540 x 390; NVX42L: 1664 x 508 -> 832 x 508
//     (Capture 4x4 and Preview).
//
// In every case the decoder reads exactly lead + LineSize x VerticalSize
// samples, the whole download.
#include <algorithm>
#include <vector>

#include "acquisition/decoder_internal.h"
#include "acquisition/sample_kernels.h"

namespace vesto::detail {
namespace {

// One line of n samples from its (left, right) pairs into column order; the
// right output's samples pass through `right` (n / 2 samples).
void unfold(const std::uint16_t* in, std::uint16_t* out, std::uint16_t* right, std::size_t n) {
    kernels::splitPairs(in, out, right, n / 2);
    std::reverse_copy(right, right + n / 2, out + n / 2);
}

}  // namespace

void convertNVX42L(DecodeOp op, std::uint8_t* buffer, const DecodeParams& params) {
    const std::size_t w = static_cast<std::size_t>(params.width);
    const std::size_t h = static_cast<std::size_t>(params.height);
    const std::size_t lead = static_cast<std::size_t>(params.lead);
    std::vector<std::uint16_t> right(w);
    switch (op) {
        case DecodeOp::ConvertNVX42LDataBIN11:
        case DecodeOp::ConvertNVX42LDataBIN22:
            kernels::forEachLine(buffer, lead, w, w, h,
                                 [&](const std::uint16_t* in, std::uint16_t* out) {
                                     unfold(in, out, right.data(), w);
                                 });
            break;
        case DecodeOp::ConvertNVX42LDataBIN44: {
            std::vector<std::uint16_t> columns(2 * w);
            kernels::forEachLine(buffer, lead, 2 * w, w, h,
                                 [&](const std::uint16_t* in, std::uint16_t* out) {
                                     unfold(in, columns.data(), right.data(), 2 * w);
                                     kernels::addPairs(columns.data(), out, w);
                                 });
            break;
        }
        default:
            break;
    }
}

}  // namespace vesto::detail
