// NVX34PRO raw layout: what the camera sends for ConvertNVX34PRODataBIN11/22.
//
// The NVX34's interline sensor is read at 1x1 as two fields: the camera sends
// the even rows (0, 2, ..., 594) and then the odd rows (1, 3, ..., 595), each
// row 800 samples high byte first, no lead: 800 x 596 samples. At 2x2 the
// camera bins the two fields' rows together on the chip and sends the
// 400 x 298 rows in order, high byte first. The decoders take only the
// buffer; the geometry is fixed, and each reads exactly its 800 x 596 or
// 400 x 298 samples.
#include <cstring>
#include <vector>

#include "acquisition/decoder_internal.h"
#include "acquisition/sample_kernels.h"

namespace vesto::detail {

void convertNVX34PRO(DecodeOp op, std::uint8_t* buffer) {
    if (op == DecodeOp::ConvertNVX34PRODataBIN22) {
        kernels::swapAndDropLead(buffer, std::size_t{kNVX34ProBin22.width} * kNVX34ProBin22.height,
                                 0);
        return;
    }
    const std::size_t w = kNVX34ProBin11.width, h = kNVX34ProBin11.height, half = h / 2;
    // Rows move in both directions, so the fields are read from a copy.
    std::vector<std::uint16_t> fields(w * h);
    std::memcpy(fields.data(), buffer, 2 * w * h);
    std::vector<std::uint16_t> row(w);
    for (std::size_t r = 0; r < h; ++r) {
        const std::size_t line = r % 2 == 0 ? r / 2 : half + r / 2;
        kernels::swapSamples(fields.data() + w * line, row.data(), w);
        std::memcpy(buffer + 2 * w * r, row.data(), 2 * w);
    }
}

}  // namespace vesto::detail
