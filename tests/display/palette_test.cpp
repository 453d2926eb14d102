/*
 * Checks the palettes from the file on disk to the coloured picture. The shipped bitmaps are
 * compared byte by byte with one fixed layout, then loaded and compared with their expected ramps.
 * Bitmaps written by the fixture show which row the colours are taken from and that a failed load
 * leaves the caller's palette alone. The last test applies a palette built in memory, so it
 * depends on no file.
 */
#include "display/palette.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <opencv2/imgcodecs.hpp>
#include <vector>

namespace vesto {
namespace {

// The last name has its extension in capitals, which matters on a file system that tells case
// apart.
const char* const kShipped[] = {"Linear.bmp", "ThermalMAP.bmp", "FalseColor.bmp",
                                "NegativeFilm.BMP"};

// Binary mode keeps line-end translation from changing the bytes. A file that cannot be opened
// gives an empty vector, which the size check of the caller then reports.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lowest byte first: 0x36, 0x30, 0, 0 gives 0x3036 = 12342. The top byte is widened to unsigned
// before its shift, since as an int it could run into the sign bit.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// A palette is a flat run of three-byte entries in the order blue, green, red, so entry 64 starts
// at byte 192.
cv::Vec3b entry(const Palette& p, int i) {
    const auto at = static_cast<std::size_t>(i) * 3;
    return {p[at], p[at + 1], p[at + 2]};
}

TEST(Palette, ShippedBitmapsAre256By16Uncompressed24Bit) {
    for (const char* name : kShipped) {
        // The folder and the name are joined as they are, so paletteFolder() has to end in a
        // separator.
        const std::vector<std::uint8_t> b = fileBytes(paletteFolder() + name);
        // 54 + 12288 = 12342 bytes. A row takes 768 bytes, a multiple of four, so the bitmap
        // format adds no padding. The test stops on another size because the loops below index
        // without a check.
        ASSERT_EQ(b.size(), 54u + 256u * 3u * 16u) << name;
        const std::uint8_t header[54] = {
            'B',  'M',  0x36, 0x30, 0,    0,    0, 0, 0,  0, 54, 0, 0, 0,  // file header
            40,   0,    0,    0,    0,    1,    0, 0, 16, 0, 0,  0, 1, 0,
            24,   0,                                   // size, 256, 16, planes, bpp
            0,    0,    0,    0,    0,    0x30, 0, 0,  // no compression, 12288 bytes
            0x13, 0x0B, 0,    0,    0x13, 0x0B, 0, 0, 0,  0, 0,  0, 0, 0,
            0,    0};
        for (std::size_t i = 0; i < 54; ++i) EXPECT_EQ(b[i], header[i]) << name << " byte " << i;
        EXPECT_EQ(le32(b, 2), b.size());
        // Every row holds the same ramp.
        for (std::size_t row = 1; row < 16; ++row)
            EXPECT_TRUE(std::equal(b.begin() + 54, b.begin() + 54 + 768,
                                   b.begin() + 54 + static_cast<std::ptrdiff_t>(row * 768)))
                << name << " row " << row;
    }
}

TEST(Palette, ShippedRamps) {
    Palette linear{}, negative{}, thermal{}, falseColor{};
    // Each load must succeed before its entries are read, otherwise the comparisons would run on
    // the zeros set above.
    ASSERT_EQ(LoadPalette(kLinearPaletteFile, linear).status, PaletteLoadStatus::Loaded);
    ASSERT_EQ(LoadPalette(kNegativeFilmPaletteFile, negative).status, PaletteLoadStatus::Loaded);
    ASSERT_EQ(LoadPalette(kThermalPaletteFile, thermal).status, PaletteLoadStatus::Loaded);
    ASSERT_EQ(LoadPalette(kFalseColorPaletteFile, falseColor).status, PaletteLoadStatus::Loaded);
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        EXPECT_EQ(entry(linear, i), cv::Vec3b::all(v)) << i;
        EXPECT_EQ(entry(negative, i), cv::Vec3b::all(static_cast<std::uint8_t>(255 - i))) << i;
    }
    // Thermal: black, purple, red, yellow, white at the key points (blue, green, red).
    EXPECT_EQ(entry(thermal, 0), cv::Vec3b(0, 0, 0));
    // The key points are 64 entries apart, except that the last is 255, the highest index, and not
    // 256.
    EXPECT_EQ(entry(thermal, 64), cv::Vec3b(128, 0, 128));
    EXPECT_EQ(entry(thermal, 128), cv::Vec3b(0, 0, 255));
    EXPECT_EQ(entry(thermal, 192), cv::Vec3b(0, 255, 255));
    EXPECT_EQ(entry(thermal, 255), cv::Vec3b(255, 255, 255));
    EXPECT_EQ(entry(thermal, 32), cv::Vec3b(64, 0, 64));  // half way to purple
    // False colour runs from violet through blue, cyan, green, yellow to red.
    EXPECT_EQ(entry(falseColor, 32), cv::Vec3b(255, 0, 0));
    EXPECT_EQ(entry(falseColor, 128), cv::Vec3b(0, 255, 0));
    EXPECT_EQ(entry(falseColor, 255), cv::Vec3b(0, 0, 255));
}

// Gives each test an empty folder under the working directory and removes it with its contents
// afterwards, so no bitmap is left for the next test.
class PaletteFiles : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(dir_); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    std::filesystem::path dir_ = std::filesystem::current_path() / "palette_files";
};

// A palette of one repeated byte, so a single entry changed by a failed load shows up in a
// comparison.
Palette filled(std::uint8_t v) {
    Palette p;
    p.fill(v);
    return p;
}

TEST_F(PaletteFiles, ColoursComeFromRowThree) {
    // The other rows hold 9, so colours read from a wrong row cannot match. The 44 columns beyond
    // the 256 entries must be ignored.
    cv::Mat bitmap(5, 300, CV_8UC3, cv::Scalar(9, 9, 9));
    for (int i = 0; i < 256; ++i)
        bitmap.at<cv::Vec3b>(3, i) =
            cv::Vec3b(static_cast<std::uint8_t>(i), 17, static_cast<std::uint8_t>(255 - i));
    ASSERT_TRUE(cv::imwrite(path("ramp.bmp"), bitmap));
    Palette p = filled(0);
    const PaletteLoad r = loadPaletteFile(path("ramp.bmp"), p);
    EXPECT_EQ(r.status, PaletteLoadStatus::Loaded);
    EXPECT_TRUE(r.message.empty());
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(entry(p, i),
                  cv::Vec3b(static_cast<std::uint8_t>(i), 17, static_cast<std::uint8_t>(255 - i)));
}

TEST_F(PaletteFiles, FailuresKeepThePreviousPalette) {
    // Each of the two pictures misses just one limit: 255 columns are one too few for the entries,
    // and 3 rows end at row 2, before the row that is read.
    ASSERT_TRUE(cv::imwrite(path("narrow.bmp"), cv::Mat(10, 255, CV_8UC3, cv::Scalar::all(1))));
    ASSERT_TRUE(cv::imwrite(path("low.bmp"), cv::Mat(3, 256, CV_8UC3, cv::Scalar::all(1))));
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the file is loaded.
    std::ofstream(path("junk.bmp")) << "not a bitmap";
    struct Case {
        const char* name;
        PaletteLoadStatus status;
    };
    const Case cases[] = {{"missing.bmp", PaletteLoadStatus::Missing},
                          {"junk.bmp", PaletteLoadStatus::Unreadable},
                          {"narrow.bmp", PaletteLoadStatus::TooSmall},
                          {"low.bmp", PaletteLoadStatus::TooSmall}};
    for (const Case& c : cases) {
        // Filled anew for each case, so that one failure cannot hide behind the palette left by
        // another.
        Palette p = filled(42);
        const PaletteLoad r = loadPaletteFile(path(c.name), p);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_NE(r.message.find(c.name), std::string::npos) << r.message;
        EXPECT_EQ(p, filled(42)) << c.name;
    }
    Palette p = filled(42);
    EXPECT_EQ(LoadPalette("NoSuchPalette.bmp", p).status, PaletteLoadStatus::Missing);
    EXPECT_EQ(p, filled(42));
}

TEST(ApplyPalette, GreySourceTakesTheWholeEntry) {
    // The three channels get different ramps, so swapped channels show. Grey 100 gives 100, 100 /
    // 2 = 50 and 255 - 100 = 155.
    Palette p{};
    for (std::size_t i = 0; i < 256; ++i) {
        p[3 * i] = static_cast<std::uint8_t>(i);
        p[3 * i + 1] = static_cast<std::uint8_t>(i / 2);
        p[3 * i + 2] = static_cast<std::uint8_t>(255 - i);
    }
    cv::Mat grey = (cv::Mat_<std::uint8_t>(1, 3) << 0, 100, 255);
    cv::Mat out;
    ApplyPalette(grey, out, p);
    ASSERT_EQ(out.type(), CV_8UC3);
    EXPECT_EQ(out.at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 255));
    EXPECT_EQ(out.at<cv::Vec3b>(0, 1), cv::Vec3b(100, 50, 155));
    EXPECT_EQ(out.at<cv::Vec3b>(0, 2), cv::Vec3b(255, 127, 0));

    // Colour source: each channel looked up in its own byte; in place.
    cv::Mat colour(1, 1, CV_8UC3, cv::Scalar(10, 100, 200));
    // Blue 10 stays 10, green 100 becomes 50 and red 200 becomes 55. Source and result share one
    // buffer, so a channel must be read before it is overwritten.
    ApplyPalette(colour, colour, p);
    EXPECT_EQ(colour.at<cv::Vec3b>(0, 0), cv::Vec3b(10, 50, 55));

    // Grey in place becomes three channels.
    ApplyPalette(grey, grey, p);
    // One byte per pixel cannot hold the result, so the picture needs a new buffer while the old
    // grey values are still being looked up.
    EXPECT_EQ(grey.type(), CV_8UC3);
    EXPECT_EQ(grey.at<cv::Vec3b>(0, 1), cv::Vec3b(100, 50, 155));
}

}  // namespace
}  // namespace vesto
