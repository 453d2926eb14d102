#pragma once
// A hand-made Capture frame for the window tests of the display.
#include <cstddef>
#include <cstdint>

#include "app/app_state.h"

namespace vesto::test {

// Fills CaptureBuffer with a frame of width x height whose sample at (x, y)
// is value(x, y), low byte first, and makes it the frame held.
template <class F>
void putCaptureFrame(int width, int height, F value) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint16_t v = value(x, y);
            std::uint8_t* p = CaptureBuffer + 2 * (static_cast<std::size_t>(y) * width + x);
            p[0] = static_cast<std::uint8_t>(v & 0xFF);
            p[1] = static_cast<std::uint8_t>(v >> 8);
        }
    App.FrameWidth = static_cast<std::uint16_t>(width);
    App.FrameHeight = static_cast<std::uint16_t>(height);
}

}  // namespace vesto::test
