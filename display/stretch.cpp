#include "display/stretch.h"

#include <algorithm>

namespace vesto {

StretchBuild buildStretchLut(StretchTable& lut, std::uint16_t white, std::uint16_t black) {
    if (black >= white) return StretchBuild::LevelsOutOfOrder;
    // (W - B) / 256 is exact in double, and the quotient never lands within
    // rounding distance of an integer it does not equal, so the truncation
    // below matches the integer formula for every level pair.
    const double scale = (white - black) * 0.00390625;
    std::fill(lut.begin(), lut.begin() + black + 1, std::uint8_t{0});
    for (std::size_t v = static_cast<std::size_t>(black) + 1; v < kStretchLutSize; ++v) {
        const auto q = static_cast<std::uint32_t>(static_cast<double>(v - black) / scale);
        lut[v] = static_cast<std::uint8_t>(std::min<std::uint32_t>(q, 255));
    }
    return StretchBuild::Built;
}

LevelPair settleAfterWhiteMove(int whitePosition, int blackPosition) {
    const int white = std::clamp(whitePosition, kWhiteBarMin, kWhiteBarMax);
    int black = std::clamp(blackPosition, kBlackBarMin, kBlackBarMax);
    if (black >= white) black = white - 1;
    return {static_cast<std::uint16_t>(white), static_cast<std::uint16_t>(black)};
}

LevelPair settleAfterBlackMove(int whitePosition, int blackPosition) {
    const int black = std::clamp(blackPosition, kBlackBarMin, kBlackBarMax);
    int white = std::clamp(whitePosition, kWhiteBarMin, kWhiteBarMax);
    if (white <= black) white = black + 1;
    return {static_cast<std::uint16_t>(white), static_cast<std::uint16_t>(black)};
}

}  // namespace vesto
