/*
 * Turns 16-bit samples into 8-bit grey or BGR pixels through a table with an entry for every
 * possible sample. The two stretch functions check the fit, size the picture and pass ranges of
 * rows to the row loops, which handle four pixels at a time and then the remainder. Each row is
 * written by one range alone, and the samples and table are only read. blackPicture is their
 * shared way out for a frame that does not fit.
 */
#include "display/grey_fill.h"

#include <cstring>

#include "display/row_split.h"

namespace vesto {
namespace {

// Bytes 0x34, 0x12 give index 0x1234. The index cannot pass 65535, so no bounds check is needed,
// and the 32-bit unsigned result can be shifted by 24 without overflow.
inline std::uint32_t lookup(const std::uint8_t* p, const std::uint8_t* lut) {
    return lut[p[0] | (p[1] << 8)];
}

// Four grey values stored as one word.
void greyRow(const std::uint8_t* src, std::uint8_t* dst, int n, const std::uint8_t* lut) {
    int i = 0;
    for (; i + 4 <= n; i += 4, src += 8) {
        const std::uint32_t g = lookup(src, lut) | lookup(src + 2, lut) << 8 |
                                lookup(src + 4, lut) << 16 | lookup(src + 6, lut) << 24;
        // memcpy, because dst + i need not be aligned for a 32-bit store.
        std::memcpy(dst + i, &g, 4);
    }
    // The last n % 4 samples: a row of 10 leaves two.
    for (; i < n; ++i, src += 2) dst[i] = static_cast<std::uint8_t>(lookup(src, lut));
}

// Four pixels make twelve bytes, stored as three words (little-endian host);
// with kKeepGrey their four grey values also go to `grey` as one word.
template <bool kKeepGrey>
void bgrRow(const std::uint8_t* src, std::uint8_t* dst, int n, const std::uint8_t* lut,
            std::uint8_t* grey) {
    int i = 0;
    for (; i + 4 <= n; i += 4, src += 8, dst += 12) {
        const std::uint32_t g0 = lookup(src, lut);
        const std::uint32_t g1 = lookup(src + 2, lut);
        const std::uint32_t g2 = lookup(src + 4, lut);
        const std::uint32_t g3 = lookup(src + 6, lut);
        // The twelve bytes are g0 g0 g0 g1, g1 g1 g2 g2, g2 g3 g3 g3. Each multiplication copies a
        // value into neighbouring bytes, and as no value exceeds 255 nothing carries from one byte
        // into the next.
        const std::uint32_t w0 = g0 * 0x010101u | g1 << 24;
        const std::uint32_t w1 = g1 * 0x0101u | g2 * 0x01010000u;
        const std::uint32_t w2 = g2 | g3 * 0x01010100u;
        std::memcpy(dst, &w0, 4);
        std::memcpy(dst + 4, &w1, 4);
        std::memcpy(dst + 8, &w2, 4);
        if constexpr (kKeepGrey) {
            const std::uint32_t g = g0 | g1 << 8 | g2 << 16 | g3 << 24;
            std::memcpy(grey + i, &g, 4);
        }
    }
    for (; i < n; ++i, src += 2, dst += 3) {
        const auto g = static_cast<std::uint8_t>(lookup(src, lut));
        dst[0] = dst[1] = dst[2] = g;
        // Decided at compile time, so the false variant never touches grey, which stretchToBgr
        // passes as null.
        if constexpr (kKeepGrey) grey[i] = g;
    }
}

}  // namespace

void greyAndBgrRow(const std::uint8_t* src, std::uint8_t* grey, std::uint8_t* bgr, int n,
                   const std::uint8_t* lut) {
    bgrRow<true>(src, bgr, n, lut, grey);
}

FrameFit blackPicture(cv::Mat& picture, int width, int height, int type) {
    // With a negative size the picture is left as it was; the result is TooLarge either way, so
    // callers can return it directly.
    if (width >= 0 && height >= 0) {
        picture.create(height, width, type);
        picture.setTo(cv::Scalar::all(0));
    }
    return FrameFit::TooLarge;
}

FrameFit stretchToGrey(SampleBytes samples, int width, int height, const StretchTable& lut,
                       cv::Mat& grey) {
    if (frameFit(samples, width, height) != FrameFit::Fits)
        return blackPicture(grey, width, height, CV_8UC1);
    // Must precede the split, since both halves take their row pointers from this one picture.
    grey.create(height, width, CV_8UC1);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 2;
    forTwoHalves(height, grey.total(), [&](int first, int end) {
        for (int y = first; y < end; ++y)
            greyRow(samples.data() + y * rowBytes, grey.ptr<std::uint8_t>(y), width, lut.data());
    });
    return FrameFit::Fits;
}

FrameFit stretchToBgr(SampleBytes samples, int width, int height, const StretchTable& lut,
                      cv::Mat& bgr) {
    if (frameFit(samples, width, height) != FrameFit::Fits)
        return blackPicture(bgr, width, height, CV_8UC3);
    bgr.create(height, width, CV_8UC3);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 2;
    forTwoHalves(height, bgr.total(), [&](int first, int end) {
        for (int y = first; y < end; ++y)
            bgrRow<false>(samples.data() + y * rowBytes, bgr.ptr<std::uint8_t>(y), width,
                          lut.data(), nullptr);
    });
    return FrameFit::Fits;
}

}  // namespace vesto
