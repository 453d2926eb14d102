#pragma once
// Small helpers for writing raw and decoded byte sequences by hand.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace vesto::test {

using Bytes = std::vector<std::uint8_t>;

// Samples as the camera sends them: high byte first.
inline Bytes be(std::initializer_list<std::uint16_t> samples) {
    Bytes out;
    for (std::uint16_t s : samples) {
        out.push_back(static_cast<std::uint8_t>(s >> 8));
        out.push_back(static_cast<std::uint8_t>(s & 0xFF));
    }
    return out;
}

// Samples as a decoded frame holds them: low byte first.
inline Bytes le(std::initializer_list<std::uint16_t> samples) {
    Bytes out;
    for (std::uint16_t s : samples) {
        out.push_back(static_cast<std::uint8_t>(s & 0xFF));
        out.push_back(static_cast<std::uint8_t>(s >> 8));
    }
    return out;
}

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline std::uint16_t readLe(std::span<const std::uint8_t> bytes, std::size_t index) {
    return static_cast<std::uint16_t>(bytes[2 * index] | (bytes[2 * index + 1] << 8));
}

inline std::uint16_t readBe(std::span<const std::uint8_t> bytes, std::size_t index) {
    return static_cast<std::uint16_t>((bytes[2 * index] << 8) | bytes[2 * index + 1]);
}

// A fast deterministic generator for large buffers.
struct SplitMix {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

inline void fillRandom(std::span<std::uint8_t> bytes, std::uint64_t seed) {
    SplitMix rng{seed};
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        const std::uint64_t v = rng.next();
        for (int b = 0; b < 8; ++b) bytes[i + b] = static_cast<std::uint8_t>(v >> (8 * b));
    }
    for (; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(rng.next());
}

}  // namespace vesto::test
