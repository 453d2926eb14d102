#include "acquisition/sample_kernels.h"

namespace vesto::kernels {

void swapAndDropLead(std::uint8_t* buffer, std::size_t count, std::size_t lead) {
    forEachBlock(
        buffer, lead, 1, count,
        [](const std::uint16_t* __restrict in, std::uint16_t* __restrict out, std::size_t n) {
            for (std::size_t i = 0; i < n; ++i) out[i] = swap16(in[i]);
        });
}

void swapInPlace(std::uint8_t* buffer, std::size_t from, std::size_t to) {
    if (to > from) swapAndDropLead(buffer + 2 * from, to - from, 0);
}

void reduceGroups(std::uint8_t* buffer, std::size_t count, std::size_t lead, int group,
                  GroupRule rule) {
    if (group == 2 && rule == GroupRule::Mean) {
        forEachBlock(
            buffer, lead, 2, count,
            [](const std::uint16_t* __restrict in, std::uint16_t* __restrict out, std::size_t n) {
                for (std::size_t i = 0; i < n; ++i)
                    out[i] = static_cast<std::uint16_t>(
                        (std::uint32_t{swap16(in[2 * i])} + swap16(in[2 * i + 1])) >> 1);
            });
    } else if (group == 2) {
        forEachBlock(
            buffer, lead, 2, count,
            [](const std::uint16_t* __restrict in, std::uint16_t* __restrict out, std::size_t n) {
                for (std::size_t i = 0; i < n; ++i)
                    out[i] = clip16(std::uint32_t{swap16(in[2 * i])} + swap16(in[2 * i + 1]));
            });
    } else {
        forEachBlock(
            buffer, lead, 4, count,
            [](const std::uint16_t* __restrict in, std::uint16_t* __restrict out, std::size_t n) {
                for (std::size_t i = 0; i < n; ++i)
                    out[i] = clip16(std::uint32_t{swap16(in[4 * i])} + swap16(in[4 * i + 1]) +
                                    swap16(in[4 * i + 2]) + swap16(in[4 * i + 3]));
            });
    }
}

}  // namespace vesto::kernels
