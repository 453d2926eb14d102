#pragma once
// The image a network camera sends is a whole FITS file in memory. It is read
// into one of the program's frame buffers in the decoded frame layout
// (unsigned 16-bit samples, low byte first, row after row, top row first),
// never past the buffer's capacity.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/frame_values.h"

namespace vesto::indi {

struct FitsBlobFrame {
    int width = 0, height = 0;
    int bitpix = 0;       // as the file stores its samples: 8, 16 or 32
    std::string message;  // why the frame was refused; empty when it was read
    // The camera's own keywords in the order of its header, without those
    // that describe the file's structure (SIMPLE, BITPIX, NAXISn, EXTEND,
    // BZERO, BSCALE, ...), which belong to the file we write, and without the
    // two COMMENT lines cfitsio writes into every file it makes.
    std::vector<DeviceKeyword> keywords;
    bool read() const { return message.empty(); }
};

// Reads the primary image of `blob` into buffer[0 .. capacity). 8-bit samples
// are spread over the 16-bit range (x 257) so that a full 8-bit pixel stays
// full; 16-bit samples are kept; 32-bit samples above 65535 are held at
// 65535. A frame the buffer cannot take, a file that is no two-dimensional
// image or whose header claims more data than the blob holds is refused with
// a one-line message before the buffer is touched. Once the checks pass the
// samples are written as they are read, so the caller marks the buffer as
// being written (as a download does) until the result says the frame is in.
FitsBlobFrame readFitsBlob(std::span<const std::uint8_t> blob, std::uint8_t* buffer,
                           std::size_t capacity);

}  // namespace vesto::indi
