/*
 * Checks the table that turns 16-bit samples into bytes for a white and a black level, and the
 * rule that keeps the two level bars apart. Hand-worked entries come first, then whole tables are
 * compared with a slow reference formula over many level pairs. Refused levels must leave a built
 * table as it was. The bar tests make sure a move ends with white above black, the order the table
 * build demands.
 */
#include "display/stretch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace vesto {
namespace {

// The closed form: 0 at or below black, min(255, floor(256 (v - B) / (W - B))) above.
std::uint8_t expected(std::uint32_t v, std::uint32_t white, std::uint32_t black) {
    // Besides giving the 0, this return keeps the unsigned subtraction below from wrapping for
    // values under black.
    if (v <= black) return 0;
    // The product needs 32 bits, being at most 256 * 65,535. For levels 1100 and 1000, value 1099
    // gives 25,344 / 100, cut to 253.
    const std::uint32_t q = 256 * (v - black) / (white - black);
    // At v equal to white the quotient is exactly 256, one more than a byte holds.
    return static_cast<std::uint8_t>(q > 255 ? 255 : q);
}

TEST(BuildStretchLut, EdgeCaseEntries) {
    struct Case {
        std::uint16_t white, black, value;
        std::uint8_t entry;
    };
    const Case cases[] = {
        {65535, 0, 0, 0},
        {65535, 0, 255, 0},
        {65535, 0, 256, 1},
        {65535, 0, 32768, 128},
        {65535, 0, 65279, 254},
        {65535, 0, 65535, 255},
        {1100, 1000, 0, 0},
        {1100, 1000, 999, 0},
        {1100, 1000, 1000, 0},
        {1100, 1000, 1001, 2},
        {1100, 1000, 1050, 128},
        {1100, 1000, 1099, 253},
        {1100, 1000, 1100, 255},
        {1100, 1000, 26600, 255},
        {1100, 1000, 40000, 255},
        {1100, 1000, 65535, 255},
        {1, 0, 0, 0},
        {1, 0, 1, 255},
        {65535, 65534, 65534, 0},
        {65535, 65534, 65535, 255},
    };
    StretchTable lut{};
    for (const Case& c : cases) {
        ASSERT_EQ(buildStretchLut(lut, c.white, c.black), StretchBuild::Built);
        EXPECT_EQ(lut[c.value], c.entry)
            << "white " << c.white << " black " << c.black << " value " << c.value;
    }
}

TEST(BuildStretchLut, BlackZeroWhiteFullIsTheHighByte) {
    StretchTable lut{};
    buildStretchLut(lut, 65535, 0);
    // The divisor is 65,535, not 65,536, yet the results agree: 65,279 comes out just under 255
    // and is cut to 254, and 65,535 reaches 256, capped to 255.
    for (std::uint32_t v = 0; v < 65536; ++v) ASSERT_EQ(lut[v], v / 256) << v;
}

TEST(BuildStretchLut, EveryEntryMatchesTheClosedFormForManyLevelPairs) {
    std::vector<std::pair<std::uint16_t, std::uint16_t>> pairs = {
        {65535, 0},   {1100, 1000},  {1, 0},       {65535, 65534}, {257, 1},       {3000, 800},
        {4864, 4352}, {10496, 256},  {2028, 1000}, {65535, 60000}, {40000, 39999}, {511, 255},
        {65535, 1},   {12345, 6789}, {300, 299},   {65000, 100},
    };
    // A spread of others, including ranges that are not powers of two.
    for (std::uint32_t b = 0; b < 65535; b += 4099)
        for (std::uint32_t w = b + 1; w <= 65535; w += 7919)
            pairs.emplace_back(static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(b));
    StretchTable lut{};
    for (auto [white, black] : pairs) {
        ASSERT_EQ(buildStretchLut(lut, white, black), StretchBuild::Built);
        for (std::uint32_t v = 0; v < 65536; ++v)
            ASSERT_EQ(lut[v], expected(v, white, black))
                << "white " << white << " black " << black << " value " << v;
    }
}

TEST(BuildStretchLut, BlackAtOrAboveWhiteLeavesTheTable) {
    StretchTable lut{};
    buildStretchLut(lut, 1100, 1000);
    // The table is filled first, since clearing an all-zero table would go unnoticed.
    const StretchTable before = lut;
    EXPECT_EQ(buildStretchLut(lut, 1000, 1000), StretchBuild::LevelsOutOfOrder);
    EXPECT_EQ(buildStretchLut(lut, 500, 1000), StretchBuild::LevelsOutOfOrder);
    EXPECT_EQ(buildStretchLut(lut, 0, 65535), StretchBuild::LevelsOutOfOrder);
    EXPECT_EQ(lut, before);
}

TEST(LevelBars, MovingOneBarOntoTheOtherPushesIt) {
    struct Case {
        bool whiteMoved;
        int white, black;
        LevelPair settled;
    };
    const Case cases[] = {
        {true, 5000, 1000, {5000, 1000}},  // ordered: nothing moves
        {true, 1000, 1000, {1000, 999}},   // white dropped on black
        {true, 800, 1000, {800, 799}},     // white below black
        {true, 0, 0, {1, 0}},              // white bar stops at 1
        {true, 70000, 65534, {65535, 65534}},
        {false, 5000, 1000, {5000, 1000}},
        {false, 1000, 1000, {1001, 1000}},  // black dropped on white
        {false, 1000, 3000, {3001, 3000}},
        {false, 65535, 65535, {65535, 65534}},  // black bar stops at 65534
        {false, 100, -5, {100, 0}},
    };
    // The moved bar keeps its place within its limits and the other gives way by one: white at 800
    // under black 1000 puts black at 799.
    for (const Case& c : cases) {
        const LevelPair got = c.whiteMoved ? settleAfterWhiteMove(c.white, c.black)
                                           : settleAfterBlackMove(c.white, c.black);
        EXPECT_EQ(got.white, c.settled.white) << c.white << "/" << c.black;
        EXPECT_EQ(got.black, c.settled.black) << c.white << "/" << c.black;
    }
}

}  // namespace
}  // namespace vesto
