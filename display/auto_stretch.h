#pragma once
// The automatic stretch: black and white levels from the histogram peak or
// from the overscan level, by the method chosen in the method list.
#include <array>
#include <cstdint>
#include <string_view>

#include "display/frame.h"

namespace vesto {

// Where a method's levels start from.
enum class StretchBase : std::uint8_t { Peak, Overscan, Zero };

struct AutoStretchMethod {
    std::string_view item;  // the list's text
    StretchBase base;
    int clampLow, clampHigh;  // clamp of the peak bin (Peak methods only)
    int blackOffset, whiteOffset;
};

// The eleven methods in list order; the list index is the row index. With
// base b: black = b + blackOffset, white = b + whiteOffset, where b is the
// clamped peak bin times 256, the overscan level, or 0.
inline constexpr std::array<AutoStretchMethod, 11> kAutoStretchMethods{{
    {"Noise Floor", StretchBase::Peak, 1, 254, -256, 256},
    {"BackGround Level", StretchBase::Peak, 4, 245, -768, 2560},
    {"3times BackGround", StretchBase::Peak, 11, 215, -2560, 7680},
    {"10times BackGround", StretchBase::Peak, 31, 200, -7680, 12800},
    {"MAX Range", StretchBase::Zero, 0, 0, 0, 65535},
    {"OverScan X256", StretchBase::Overscan, 0, 0, 0, 256},
    {"OverScan X128", StretchBase::Overscan, 0, 0, 0, 512},
    {"OverScan X64", StretchBase::Overscan, 0, 0, 0, 1028},  // 1028, not 1024
    {"OverScan X32", StretchBase::Overscan, 0, 0, 0, 2048},
    {"OverScan X16", StretchBase::Overscan, 0, 0, 0, 4096},
    {"OverScan X8", StretchBase::Overscan, 0, 0, 0, 8192},
}};

// The method list's index for an item text; -1 for an unknown text.
int autoStretchMethodIndex(std::string_view item);

// The bin with the highest count among 0 ... 254; ties keep the lower bin.
// Bin 255 (saturated samples) is never the peak.
std::uint8_t findPeakBin(const HistogramBins& bins);

enum class AutoStretchOutcome {
    Levels,
    UnknownMethod,  // index outside the list (or nothing selected): levels stay as they are
};

struct AutoStretchLevels {
    AutoStretchOutcome outcome = AutoStretchOutcome::UnknownMethod;
    std::uint8_t peakBin = 0;
    std::uint16_t black = 0, white = 0;  // both clamped to 0 ... 65535
};

// Levels of method index for this peak bin and overscan level.
AutoStretchLevels autoStretchLevels(int methodIndex, std::uint8_t peakBin,
                                    std::uint16_t overscanLevel);

}  // namespace vesto
