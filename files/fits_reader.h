#pragma once
// Reads the primary image of a FITS file as unsigned 16-bit samples in the
// decoded frame layout (row after row, top row first, low byte first), for
// the tools that measure and render saved frames.
#include <cstdint>
#include <string>
#include <vector>

namespace vesto {

enum class FitsReadStatus {
    Read,
    CannotOpen,
    NotAnImage,
    UnsupportedType,
    ReadFailed,
    BadSize,  // the header claims more samples than the file holds, or than any frame has
};

// Far above any camera's frame (the largest is 4144 x 4128): a header that
// claims more is refused before anything is allocated.
inline constexpr std::uint64_t kMaxFitsSamples = std::uint64_t{1} << 28;

struct FitsImage {
    int width = 0, height = 0;
    std::vector<std::uint16_t> samples;  // width x height
    // The frame as bytes, the form the display routines take.
    const std::uint8_t* frame() const {
        return reinterpret_cast<const std::uint8_t*>(samples.data());
    }
};

struct FitsReadResult {
    FitsReadStatus status = FitsReadStatus::Read;
    std::string message;  // cfitsio's text or ours; empty when read
    FitsImage image;
};

// A two-dimensional primary image of 16-bit integers, BZERO and BSCALE applied
// by cfitsio. The file's first row becomes the frame's first (top) row, as
// our writer stores it. Every size the header claims is checked against the
// file before the samples are read; only a regular file is opened.
FitsReadResult readFitsImage(const std::string& path);

}  // namespace vesto
