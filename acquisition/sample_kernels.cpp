#include "acquisition/sample_kernels.h"

// Clones of the hot loops for AVX2 where the compiler and loader support it.
// Not under ThreadSanitizer: the clone resolver runs while the loader
// relocates the library, before the sanitizer's runtime is up.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define VESTO_HOT __attribute__((target_clones("avx2", "default")))
#else
#define VESTO_HOT
#endif

namespace vesto::kernels {
namespace {

// Exchanges the bytes of both 16-bit halves of a 32-bit word.
inline std::uint32_t swapHalves(std::uint32_t w) {
    return ((w & 0x00FF00FFu) << 8) | ((w >> 8) & 0x00FF00FFu);
}

}  // namespace

VESTO_HOT void swapSamples(const std::uint16_t* __restrict in, std::uint16_t* __restrict out,
                           std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = swap16(in[i]);
}

VESTO_HOT void splitPairs(const std::uint16_t* __restrict in, std::uint16_t* __restrict first,
                          std::uint16_t* __restrict second, std::size_t n) {
    for (std::size_t j = 0; j < n; ++j) {
        first[j] = swap16(in[2 * j]);
        second[j] = swap16(in[2 * j + 1]);
    }
}

VESTO_HOT void addPairs(const std::uint16_t* __restrict in, std::uint16_t* __restrict out,
                        std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = clip16(std::uint32_t{in[2 * i]} + in[2 * i + 1]);
}

VESTO_HOT void interleave(const std::uint16_t* __restrict a, const std::uint16_t* __restrict b,
                          std::uint16_t* __restrict out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        out[2 * i] = a[i];
        out[2 * i + 1] = b[i];
    }
}

namespace {

VESTO_HOT void swapWords(std::uint32_t* words, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) words[i] = swapHalves(words[i]);
}

// Frame samples from 32-bit words of two samples each: one word per sample
// (mean or clipped sum of its halves), or two words per sample (clipped sum
// of four). `swapped` says whether the words are already in sample order.
VESTO_HOT void meanOfPairs(const std::uint32_t* __restrict in, std::uint16_t* __restrict out,
                           std::size_t n, bool swapped) {
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t v = swapped ? in[i] : swapHalves(in[i]);
        out[i] = static_cast<std::uint16_t>(((v & 0xFFFF) + (v >> 16)) >> 1);
    }
}

VESTO_HOT void sumOfPairs(const std::uint32_t* __restrict in, std::uint16_t* __restrict out,
                          std::size_t n, bool swapped) {
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t v = swapped ? in[i] : swapHalves(in[i]);
        out[i] = clip16((v & 0xFFFF) + (v >> 16));
    }
}

VESTO_HOT void sumOfQuads(const std::uint32_t* __restrict in, std::uint16_t* __restrict out,
                          std::size_t n, bool swapped) {
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t v = swapped ? in[2 * i] : swapHalves(in[2 * i]);
        const std::uint32_t w = swapped ? in[2 * i + 1] : swapHalves(in[2 * i + 1]);
        out[i] = clip16((v & 0xFFFF) + (v >> 16) + (w & 0xFFFF) + (w >> 16));
    }
}

}  // namespace

void swapAndDropLead(std::uint8_t* buffer, std::size_t count, std::size_t lead) {
    forEachBlock(buffer, lead, 1, count, swapSamples);
}

void swapInPlace(std::uint8_t* buffer, std::size_t from, std::size_t to) {
    if (to > from) swapAndDropLead(buffer + 2 * from, to - from, 0);
}

namespace {

// Works on 32-bit words (two samples each), which the vectoriser handles far
// better than pairs of 16-bit samples.
template <std::size_t Group>
void reduceBlocks(std::uint8_t* buffer, std::size_t count, std::size_t lead,
                  std::size_t keepSwappedFrom,
                  void (*reduce)(const std::uint32_t*, std::uint16_t*, std::size_t, bool)) {
    constexpr std::size_t kBlock = 2048;       // frame samples per block
    constexpr std::size_t kWords = Group / 2;  // words per frame sample
    alignas(64) std::uint32_t in[kBlock * kWords];
    alignas(64) std::uint16_t out[kBlock];
    for (std::size_t k = 0; k < count;) {
        const std::size_t n = std::min(kBlock, count - k);
        const std::size_t src = lead + Group * k, len = Group * n;
        std::memcpy(in, buffer + 2 * src, 2 * len);
        // Source samples the frame never reaches keep their swapped bytes.
        const bool keep = src + len > keepSwappedFrom;
        if (keep) swapWords(in, n * kWords);
        reduce(in, out, n, keep);
        std::memcpy(buffer + 2 * k, out, 2 * n);
        if (keep) {
            const std::size_t from = std::max(src, keepSwappedFrom);
            std::memcpy(buffer + 2 * from,
                        reinterpret_cast<const std::uint8_t*>(in) + 2 * (from - src),
                        2 * (src + len - from));
        }
        k += n;
    }
}

}  // namespace

void reduceGroups(std::uint8_t* buffer, std::size_t count, std::size_t lead, int group,
                  GroupRule rule, std::size_t keepSwappedFrom) {
    if (rule == GroupRule::Mean)
        reduceBlocks<2>(buffer, count, lead, keepSwappedFrom, meanOfPairs);
    else if (group == 2)
        reduceBlocks<2>(buffer, count, lead, keepSwappedFrom, sumOfPairs);
    else
        reduceBlocks<4>(buffer, count, lead, keepSwappedFrom, sumOfQuads);
}

}  // namespace vesto::kernels
