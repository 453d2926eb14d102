#pragma once
// Types shared by the renderings and measurements: the decoded frame, the
// stretch table, the histogram bins and the colour palettes.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <opencv2/core.hpp>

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

// A read-only 16-bit single-channel header over a decoded frame (no copy).
inline cv::Mat frameMat(const std::uint8_t* samples, int width, int height) {
    return cv::Mat(height, width, CV_16UC1, const_cast<std::uint8_t*>(samples));
}

}  // namespace vesto
