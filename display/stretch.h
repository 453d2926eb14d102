#pragma once
// The 16-to-8-bit display stretch: the table built from a black and a white
// level, and the rule that keeps the two level bars ordered.
#include <cstdint>

#include "display/frame.h"

namespace vesto {

enum class StretchBuild {
    Built,
    LevelsOutOfOrder,  // black >= white: the table was left as it was
};

// Fills every entry with min(255, floor(256 (v - black) / (white - black)))
// above the black level and 0 at or below it. The division is done once per
// level change here, never per pixel.
StretchBuild buildStretchLut(StretchTable& lut, std::uint16_t white, std::uint16_t black);

// The bars' own ranges: white 1 ... 65535, black 0 ... 65534.
inline constexpr int kWhiteBarMin = 1;
inline constexpr int kWhiteBarMax = 65535;
inline constexpr int kBlackBarMin = 0;
inline constexpr int kBlackBarMax = 65534;

struct LevelPair {
    std::uint16_t white = 65535;
    std::uint16_t black = 0;
    bool operator==(const LevelPair&) const = default;
};

// Where the two bars settle after one of them moved (positions are clamped to
// the bar's range first): a white bar at or below the black bar pushes black to
// white - 1; a black bar at or above the white bar pushes white to black + 1.
LevelPair settleAfterWhiteMove(int whitePosition, int blackPosition);
LevelPair settleAfterBlackMove(int whitePosition, int blackPosition);

}  // namespace vesto
