// Writes the four palette bitmaps into the folder given on the command line:
// 256 x 16 pixels, 24-bit, uncompressed, every row the same ramp. Each ramp
// is a row of key colours joined by straight lines, so the files are the
// same bytes on every build.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 16;
constexpr int kRowBytes = kWidth * 3;  // already a multiple of 4: no row padding
constexpr int kHeaderBytes = 14 + 40;

struct Key {
    int index;
    std::uint8_t red, green, blue;
};

struct Ramp {
    const char* file;
    std::vector<Key> keys;  // ascending index, first 0, last 255
};

const std::array<Ramp, 4> kRamps{{
    {"Linear.bmp", {{0, 0, 0, 0}, {255, 255, 255, 255}}},
    {"ThermalMAP.bmp",
     {{0, 0, 0, 0}, {64, 128, 0, 128}, {128, 255, 0, 0}, {192, 255, 255, 0}, {255, 255, 255, 255}}},
    {"FalseColor.bmp",
     {{0, 64, 0, 128},
      {32, 0, 0, 255},
      {80, 0, 255, 255},
      {128, 0, 255, 0},
      {176, 255, 255, 0},
      {216, 255, 128, 0},
      {255, 255, 0, 0}}},
    {"NegativeFilm.BMP", {{0, 255, 255, 255}, {255, 0, 0, 0}}},
}};

// Straight line between two key values, rounded to the nearest integer.
std::uint8_t blend(int a, int b, int i, int i0, int i1) {
    const int span = i1 - i0;
    const int sum = a * (i1 - i) + b * (i - i0);  // never negative
    return static_cast<std::uint8_t>((sum + span / 2) / span);
}

// One row of the bitmap, blue, green, red per pixel.
std::array<std::uint8_t, kRowBytes> rampRow(const Ramp& ramp) {
    std::array<std::uint8_t, kRowBytes> row{};
    std::size_t k = 0;
    for (int i = 0; i < kWidth; ++i) {
        while (ramp.keys[k + 1].index < i) ++k;
        const Key& a = ramp.keys[k];
        const Key& b = ramp.keys[k + 1];
        const auto at = static_cast<std::size_t>(i) * 3;
        row[at] = blend(a.blue, b.blue, i, a.index, b.index);
        row[at + 1] = blend(a.green, b.green, i, a.index, b.index);
        row[at + 2] = blend(a.red, b.red, i, a.index, b.index);
    }
    return row;
}

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// File header and BITMAPINFOHEADER, little-endian, then the rows bottom-up.
std::vector<std::uint8_t> bitmapBytes(const Ramp& ramp) {
    const std::uint32_t imageBytes = kRowBytes * kHeight;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, kHeaderBytes + imageBytes);
    put32(out, 0);             // reserved
    put32(out, kHeaderBytes);  // offset of the pixels
    put32(out, 40);            // info header size
    put32(out, kWidth);
    put32(out, kHeight);  // positive: bottom row first
    put16(out, 1);        // planes
    put16(out, 24);       // bits per pixel
    put32(out, 0);        // no compression
    put32(out, imageBytes);
    put32(out, 2835);  // 72 dots per inch
    put32(out, 2835);
    put32(out, 0);  // colours used
    put32(out, 0);  // important colours
    const auto row = rampRow(ramp);
    for (int y = 0; y < kHeight; ++y) out.insert(out.end(), row.begin(), row.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_palettes OUTPUT_FOLDER\n");
        return 2;
    }
    for (const Ramp& ramp : kRamps) {
        const std::string path = std::string(argv[1]) + "/" + ramp.file;
        const auto bytes = bitmapBytes(ramp);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        file.close();
        if (!file) {
            std::fprintf(stderr, "make_palettes: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
