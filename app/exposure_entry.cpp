/*
 * Reads typed text as an exact amount, converts it to whole microseconds and looks for a unit in
 * which the bar can show it. parseAmount handles the number and the unit word; readExposureEntry
 * then tries the shown unit and, if the bar allows it, the other one. Integer arithmetic is used
 * throughout, so a value is taken exactly or refused, never rounded.
 */
#include "app/exposure_entry.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <optional>

namespace vesto {
namespace {

struct UnitWord {
    std::string_view word;
    std::int64_t microseconds;  // of one unit
};

// The words a typed exposure may end with, matched whole and in any case.
constexpr std::array<UnitWord, 7> kUnitWords{{
    {"msec", 1000},
    {"ms", 1000},
    {"sec", 1000000},
    {"s", 1000000},
    {"min", 60000000},
    {"m", 60000000},
    {"h", 3600000000},
}};

// The index is the enumerator's value, so the order must match ExposureUnit.
constexpr std::int64_t kMicrosecondsPer[2] = {1000, 1000000};  // by ExposureUnit

// The result is a view into the caller's text. The casts are needed because isspace is undefined
// for negative char values.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Only `a` is lowered, so `b` must already be lower case. Comparing lengths first keeps "m" from
// matching "ms" or "min", whatever the table's order.
bool sameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

// The number as microseconds of its unit, exact to a microsecond: whole
// digits and up to six decimals after a point or a comma.
struct Amount {
    std::int64_t micro = 0;                  // the number times 1,000,000
    std::optional<std::int64_t> unitMicros;  // the unit written, if any
};

// Gives nullopt when there is no digit, a seventh decimal, too large a number or an unknown unit.
// A sign is not a digit, so "-5" is refused.
std::optional<Amount> parseAmount(std::string_view text) {
    text = trim(text);
    std::size_t i = 0;
    std::int64_t whole = 0;
    std::int64_t fraction = 0;
    int fractionDigits = 0;
    bool anyDigit = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        whole = whole * 10 + (text[i] - '0');
        // Checked after each digit, so a long string of digits is refused before `whole` can
        // overflow.
        if (whole > 100000000) return std::nullopt;  // far beyond every bar
        anyDigit = true;
        ++i;
    }
    // Digits are needed on one side only: ".5" and "5." both pass.
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            if (fractionDigits == 6) return std::nullopt;
            fraction = fraction * 10 + (text[i] - '0');
            ++fractionDigits;
            anyDigit = true;
            ++i;
        }
    }
    if (!anyDigit) return std::nullopt;
    // Pads to six decimals: for "1.5" the fraction 5 becomes 500000 and micro becomes 1500000.
    for (int d = fractionDigits; d < 6; ++d) fraction *= 10;
    Amount amount;
    amount.micro = whole * 1000000 + fraction;
    const std::string_view unit = trim(text.substr(i));
    if (unit.empty()) return amount;
    for (const UnitWord& w : kUnitWords)
        if (sameWord(unit, w.word)) {
            amount.unitMicros = w.microseconds;
            return amount;
        }
    return std::nullopt;
}

std::string rangeText(const ExposureBar& bar) {
    const std::string unit(exposureUnitCaption(bar.unit));
    return std::to_string(bar.minimum) + " to " + std::to_string(bar.maximum) + " " + unit;
}

ExposureUnit otherUnit(ExposureUnit unit) {
    return unit == ExposureUnit::Seconds ? ExposureUnit::Milliseconds : ExposureUnit::Seconds;
}

}  // namespace

std::string_view exposureUnitCaption(ExposureUnit unit) {
    return unit == ExposureUnit::Seconds ? "s" : "ms";
}

ExposureEntry readExposureEntry(std::string_view text, const ExposureBar& bar) {
    ExposureEntry entry;
    const std::optional<Amount> amount = parseAmount(text);
    if (!amount) {
        entry.message = "\"" + std::string(trim(text)) +
                        "\" is not an exposure: type a number, optionally followed by ms, s "
                        "or min";
        return entry;
    }
    // A bare number counts in the unit shown. The products stay far below
    // 2^63: at most 1e8 whole units times 3.6e9 microseconds.
    const std::int64_t unitMicros =
        amount->unitMicros.value_or(kMicrosecondsPer[static_cast<int>(bar.unit)]);
    // Whole and fractional parts are multiplied separately because micro can reach about 1e14, and
    // that times an hour's 3.6e9 would overflow. "1.5 s" gives 1 * 1000000 + 500000 = 1500000.
    const std::int64_t micros =
        amount->micro / 1000000 * unitMicros + amount->micro % 1000000 * unitMicros / 1000000;
    // False when something below a microsecond is left. "0.0001 ms" divides down to 0 and would
    // otherwise be taken as a setting of 0.
    const bool exact = amount->micro % 1000000 * unitMicros % 1000000 == 0;

    std::array<ExposureUnit, 2> tried{bar.unit, otherUnit(bar.unit)};
    const std::size_t triedCount = bar.unitSwitchable ? 2 : 1;
    bool whole = false;
    for (std::size_t k = 0; k < triedCount; ++k) {
        const std::int64_t per = kMicrosecondsPer[static_cast<int>(tried[k])];
        // "1.5 s" is not a whole number of seconds, so a switchable bar showing seconds moves on
        // and finds 1500 ms.
        if (!exact || micros % per != 0) continue;
        // Set before the range check, so a whole value that does not fit is reported as out of
        // range, not as NotWhole.
        whole = true;
        const std::int64_t position = micros / per;
        // The same limits apply in either unit: on a switchable 0-3600 ms bar, "5000 ms" fails as
        // 5000 but is taken as 5 s.
        if (position < bar.minimum || position > bar.maximum) continue;
        entry.outcome = ExposureEntryOutcome::Position;
        entry.position = static_cast<int>(position);
        entry.unit = tried[k];
        return entry;
    }
    const std::string typed = "\"" + std::string(trim(text)) + "\"";
    if (!whole) {
        entry.outcome = ExposureEntryOutcome::NotWhole;
        // A switchable bar names milliseconds, the finer unit: whatever is whole in seconds is
        // whole in milliseconds too.
        entry.message =
            typed + " is not a whole number of " +
            (bar.unitSwitchable
                 ? std::string("milliseconds")
                 : std::string(bar.unit == ExposureUnit::Seconds ? "seconds" : "milliseconds"));
        return entry;
    }
    entry.outcome = ExposureEntryOutcome::OutOfRange;
    entry.message = typed + " is outside " + rangeText(bar);
    if (bar.unitSwitchable) {
        ExposureBar other = bar;
        other.unit = otherUnit(bar.unit);
        entry.message += " and " + rangeText(other);
    }
    return entry;
}

}  // namespace vesto
