#pragma once
// A typed exposure for one of the exposure bars: "45", "45 s", "45s",
// "500ms", "1.5 s", "2min". A bare number is in the unit the bar shows; a
// number with a unit is converted. The result is the bar position to set
// and, for the Capture bar, the unit its button must show for it.
#include <cstdint>
#include <string>
#include <string_view>

namespace vesto {

enum class ExposureUnit : std::uint8_t { Milliseconds, Seconds };

// "ms" or "s": the captions the Capture unit button shows.
std::string_view exposureUnitCaption(ExposureUnit unit);

enum class ExposureEntryOutcome : std::uint8_t {
    Position,       // position (and unit) hold the setting
    NotUnderstood,  // not a number with an optional unit
    NotWhole,       // no unit offered shows it as a whole number
    OutOfRange,     // below the bar's minimum or above its maximum
};

// What a bar accepts: its range in the unit it shows, and whether its unit
// can change (only the Capture exposure has a unit button).
struct ExposureBar {
    ExposureUnit unit = ExposureUnit::Milliseconds;
    int minimum = 0;
    int maximum = 0;
    bool unitSwitchable = false;
};

struct ExposureEntry {
    ExposureEntryOutcome outcome = ExposureEntryOutcome::NotUnderstood;
    int position = 0;
    ExposureUnit unit = ExposureUnit::Milliseconds;
    std::string message;  // why the text was refused; empty when it was taken
};

// The unit shown is tried first, so "3s" on a millisecond bar gives 3000 ms;
// a switchable bar takes the other unit when the shown one cannot hold the
// value ("45s" on a 0-3600 ms bar gives 45 s, "500ms" on a seconds bar 500 ms).
ExposureEntry readExposureEntry(std::string_view text, const ExposureBar& bar);

}  // namespace vesto
