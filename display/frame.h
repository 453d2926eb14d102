#pragma once
// Types shared by the renderings and measurements: the decoded frame, the
// stretch table, the histogram bins and the colour palettes.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <opencv2/core.hpp>
#include <span>
#include <string>

namespace vesto {

// A decoded frame is width x height unsigned 16-bit samples, low byte first,
// row after row with no gap. The OpenCV headers laid over it read the samples
// as host words, which is only right on a little-endian host.
static_assert(std::endian::native == std::endian::little,
              "frames are viewed in place as host 16-bit words");

inline constexpr std::size_t kStretchLutSize = 65536;
inline constexpr std::size_t kHistogramBins = 256;
inline constexpr std::size_t kPaletteSize = 256 * 3;

// The whole-frame thumbnail shown in the screen view.
inline const cv::Size kThumbSize(196, 128);

// Display value 0-255 for every 16-bit sample.
using StretchTable = std::array<std::uint8_t, kStretchLutSize>;
// Count of samples per high byte.
using HistogramBins = std::array<std::uint32_t, kHistogramBins>;
// Entry i is the three bytes (blue, green, red) at 3i.
using Palette = std::array<std::uint8_t, kPaletteSize>;

// The bytes of the buffer a frame lies in, from the frame's first sample to
// the buffer's end. Every reader takes this capacity and refuses a frame that
// would run past it, so no size can make a reader leave its buffer.
using SampleBytes = std::span<const std::uint8_t>;

enum class FrameFit : std::uint8_t {
    Fits,
    TooLarge,  // width x height samples need more bytes than the buffer holds
};

// Bytes of width x height samples: 0 when either is 0, more than any buffer
// when either is negative.
inline std::size_t frameBytes(int width, int height) {
    if (width < 0 || height < 0) return std::numeric_limits<std::size_t>::max();
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 2;
}

inline FrameFit frameFit(SampleBytes buffer, int width, int height) {
    return frameBytes(width, height) <= buffer.size() ? FrameFit::Fits : FrameFit::TooLarge;
}

// "frame 4144 x 4128 needs 34214912 bytes; the buffer holds 8000000"
std::string frameTooLargeText(int width, int height, std::size_t capacity);

// A read-only 16-bit single-channel header over a decoded frame (no copy);
// the caller has checked that the frame fits.
inline cv::Mat frameMat(SampleBytes samples, int width, int height) {
    return cv::Mat(height, width, CV_16UC1, const_cast<std::uint8_t*>(samples.data()));
}

}  // namespace vesto
