/*
 * Words the refusal of a frame that needs more bytes than its buffer holds.
 */
#include "display/frame.h"

namespace vesto {

std::string frameTooLargeText(int width, int height, std::size_t capacity) {
    const std::size_t bytes = frameBytes(width, height);
    // For a negative size frameBytes gives a marker, not a count, so words replace the number.
    return "frame " + std::to_string(width) + " x " + std::to_string(height) + " needs " +
           (width < 0 || height < 0 ? std::string("a negative size") : std::to_string(bytes)) +
           (width < 0 || height < 0 ? "" : " bytes") + "; the buffer holds " +
           std::to_string(capacity);
}

}  // namespace vesto
