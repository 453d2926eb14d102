#pragma once
// Small hand-made frames for the display tests.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace vesto::test {

struct TestFrame {
    int width = 0, height = 0;
    std::vector<std::uint16_t> samples;

    TestFrame(int w, int h, std::uint16_t fill = 0)
        : width(w), height(h), samples(static_cast<std::size_t>(w) * h, fill) {}
    TestFrame(int w, int h, const std::function<std::uint16_t(int, int)>& at) : TestFrame(w, h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) set(x, y, at(x, y));
    }
    void set(int x, int y, std::uint16_t v) {
        samples[static_cast<std::size_t>(y) * width + x] = v;
    }
    // The samples' bytes, as the readers take them: with their count.
    std::span<const std::uint8_t> data() const {
        return {reinterpret_cast<const std::uint8_t*>(samples.data()), samples.size() * 2};
    }
};

}  // namespace vesto::test
