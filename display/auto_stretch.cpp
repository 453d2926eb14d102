/*
 * Turns a histogram peak or an overscan level into black and white levels through the method
 * table. A caller finds the row with autoStretchMethodIndex and the peak with findPeakBin, then
 * passes both to autoStretchLevels; no state is kept.
 */
#include "display/auto_stretch.h"

#include <algorithm>

namespace vesto {

int autoStretchMethodIndex(std::string_view item) {
    for (std::size_t i = 0; i < kAutoStretchMethods.size(); ++i)
        if (kAutoStretchMethods[i].item == item) return static_cast<int>(i);
    return -1;
}

std::uint8_t findPeakBin(const HistogramBins& bins) {
    std::size_t peak = 0;
    // An empty histogram gives bin 0.
    for (std::size_t k = 1; k < kHistogramBins - 1; ++k)
        if (bins[k] > bins[peak]) peak = k;
    return static_cast<std::uint8_t>(peak);
}

AutoStretchLevels autoStretchLevels(int methodIndex, std::uint8_t peakBin,
                                    std::uint16_t overscanLevel) {
    AutoStretchLevels levels;
    levels.peakBin = peakBin;
    if (methodIndex < 0 || methodIndex >= static_cast<int>(kAutoStretchMethods.size()))
        return levels;
    const AutoStretchMethod& m = kAutoStretchMethods[static_cast<std::size_t>(methodIndex)];
    int base = 0;
    switch (m.base) {
        case StretchBase::Peak:
            // Peak bin 250 with "BackGround Level" is held at 245, so base is 62720, black 61952
            // and white 65280.
            base = std::clamp<int>(peakBin, m.clampLow, m.clampHigh) * 256;
            break;
        case StretchBase::Overscan:
            base = overscanLevel;
            break;
        case StretchBase::Zero:
            break;
    }
    levels.outcome = AutoStretchOutcome::Levels;
    // Overscan 65000 with "OverScan X8" would put white at 73192; it stops at 65535.
    levels.black = static_cast<std::uint16_t>(std::clamp(base + m.blackOffset, 0, 65535));
    levels.white = static_cast<std::uint16_t>(std::clamp(base + m.whiteOffset, 0, 65535));
    return levels;
}

}  // namespace vesto
