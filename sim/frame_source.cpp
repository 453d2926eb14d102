/*
 * Sizes a raw frame from its record and fills a buffer with a pattern that depends on nothing but
 * the record, the seed and the buffer length.
 */
#include "sim/frame_source.h"

namespace vesto::sim {
namespace {

// FNV-1a over the record's wire bytes.
std::uint32_t recordHash(const RegisterBlock& record) {
    std::uint32_t h = 2166136261u;
    for (const std::uint8_t b : toBytes(record)) {
        h ^= b;
        h *= 16777619u;
    }
    return h;
}

}  // namespace

std::uint64_t rawFrameBytes(const RegisterBlock& record) {
    // Widened before multiplying, so the product is not cut to 32 bits.
    const std::uint64_t samples =
        std::uint64_t{record.LineSize} * record.VerticalSize + record.LeadSkip;
    return samples * 2;
}

void testPatternFrame(const FrameRequest& request, std::uint8_t* dst, std::size_t bytes) {
    const std::uint32_t base =
        recordHash(request.record) ^ static_cast<std::uint32_t>(request.seed * 0x9E3779B97F4A7C15u);
    // A record without a line length still gets ramps, wrapped after 1024 samples.
    const std::size_t line = request.record.LineSize > 0 ? request.record.LineSize : 1024;
    const std::uint32_t level = 1000 + (base >> 20);  // 1000..5095
    std::size_t x = 0;
    std::size_t y = 0;
    std::uint32_t index = 0;
    for (std::size_t at = 0; at < bytes; at += 2, ++index) {
        const std::uint32_t texture = ((index * 2654435761u) ^ base) >> 27;  // 0..31
        // The cast wraps modulo 65536 on large frames.
        const auto sample = static_cast<std::uint16_t>(level + 8 * x + 4 * y + texture);
        dst[at] = static_cast<std::uint8_t>(sample >> 8);
        // An odd length ends with a high byte alone.
        if (at + 1 < bytes) dst[at + 1] = static_cast<std::uint8_t>(sample & 0xFF);
        if (++x == line) {
            x = 0;
            ++y;
        }
    }
}

}  // namespace vesto::sim
