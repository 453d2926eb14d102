#pragma once
// Building blocks shared by the decoders (internal to vesto_decoders).
//
// The buffer is plain bytes with no alignment promise, so samples are moved
// between it and small aligned copies with memcpy and worked on there. All
// decoding moves data towards the start of the buffer: an output block never
// lies past the input it comes from, so processing blocks in order, each read
// completely before it is written, is safe in place for any lead.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vesto::kernels {

// Frames are little-endian in memory and OpenCV reads them as native samples.
static_assert(std::endian::native == std::endian::little,
              "the decoders assume a little-endian host");

// A sample as the camera sends it (high byte first) to its value, and a value
// to the frame's byte order: both are the one byte exchange on this host.
inline std::uint16_t swap16(std::uint16_t v) {
    return static_cast<std::uint16_t>((v << 8) | (v >> 8));
}

inline std::uint16_t clip16(std::uint32_t v) {
    return static_cast<std::uint16_t>(std::min<std::uint32_t>(v, 0xFFFF));
}

// The inner loops, on aligned copies that do not overlap. On x86-64 each is
// built twice, for AVX2 and for the baseline, and the loader picks one.
void swapSamples(const std::uint16_t* __restrict in, std::uint16_t* __restrict out, std::size_t n);
// first[j] = in[2j] and second[j] = in[2j + 1], each byte-swapped.
void splitPairs(const std::uint16_t* __restrict in, std::uint16_t* __restrict first,
                std::uint16_t* __restrict second, std::size_t n);
// out[i] = in[2i] + in[2i + 1], clipped to 65535.
void addPairs(const std::uint16_t* __restrict in, std::uint16_t* __restrict out, std::size_t n);
// out[2i] = a[i], out[2i + 1] = b[i].
void interleave(const std::uint16_t* __restrict a, const std::uint16_t* __restrict b,
                std::uint16_t* __restrict out, std::size_t n);

// Runs fn(in, out, n) over count frame samples in blocks: `in` holds the
// n * inPerOut raw samples starting at sample lead + k * inPerOut, `out`
// receives n frame samples that go to sample k. inPerOut is 1 to 4.
template <typename Fn>
void forEachBlock(std::uint8_t* buffer, std::size_t lead, std::size_t inPerOut, std::size_t count,
                  Fn fn) {
    constexpr std::size_t kBlock = 2048;  // frame samples per block: the copies stay in L1
    alignas(64) std::uint16_t in[kBlock * 4];
    alignas(64) std::uint16_t out[kBlock];
    for (std::size_t k = 0; k < count;) {
        const std::size_t n = std::min(kBlock, count - k);
        std::memcpy(in, buffer + 2 * (lead + k * inPerOut), 2 * n * inPerOut);
        fn(in, out, n);
        std::memcpy(buffer + 2 * k, out, 2 * n);
        k += n;
    }
}

// Runs fn(in, out) over `lines` lines: line i is read as inSamples samples at
// sample lead + i * inSamples and written as outSamples samples at sample
// i * outSamples. Needs outSamples <= inSamples.
template <typename Fn>
void forEachLine(std::uint8_t* buffer, std::size_t lead, std::size_t inSamples,
                 std::size_t outSamples, std::size_t lines, Fn fn) {
    std::vector<std::uint16_t> in(inSamples), out(outSamples);
    for (std::size_t i = 0; i < lines; ++i) {
        std::memcpy(in.data(), buffer + 2 * (lead + i * inSamples), 2 * inSamples);
        fn(in.data(), out.data());
        std::memcpy(buffer + 2 * i * outSamples, out.data(), 2 * outSamples);
    }
}

// Byte-swaps `count` samples starting at sample `lead` and moves them to the
// start of the buffer (lead 0: a plain swap in place).
void swapAndDropLead(std::uint8_t* buffer, std::size_t count, std::size_t lead);

// Byte-swaps samples [from, to) where they are.
void swapInPlace(std::uint8_t* buffer, std::size_t from, std::size_t to);

// How a group of consecutive raw samples becomes one frame sample.
enum class GroupRule : std::uint8_t {
    Mean,           // integer mean of two, fraction dropped
    SaturatingSum,  // sum, clipped to 65535
};

// Reads count * group swapped samples from sample lead and writes count frame
// samples, each from `group` consecutive ones: 2 for Mean, 2 or 4 for
// SaturatingSum. Source samples at or past keepSwappedFrom that the frame
// does not cover are left swapped where they lie.
void reduceGroups(std::uint8_t* buffer, std::size_t count, std::size_t lead, int group,
                  GroupRule rule, std::size_t keepSwappedFrom = SIZE_MAX);

}  // namespace vesto::kernels
