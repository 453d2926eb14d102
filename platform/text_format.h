#pragma once
// Small texts the program writes into status lines, frame headers and
// pictures: a one-decimal number and the wall-clock time of a frame's start.
#include <cstdint>
#include <string>

namespace vesto {

// At most one decimal, no leading zero and no trailing zero decimal, halves
// rounded away from zero: 12.34 -> "12.3", 12.0 -> "12", 0.5 -> ".5", 0 -> "".
std::string formatTenths(double value);

// A moment of the wall clock, broken down in local time.
struct WallTime {
    std::int64_t utcMs = 0;  // milliseconds since 1970-01-01 UTC
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};
WallTime wallTimeNow();
WallTime wallTimeAt(std::int64_t utcMs);

// "2026-12-16": the ISO form, which FITS readers require of DATE.
std::string isoDateText(const WallTime& t);
// "21:05:07"
std::string clockTimeText(const WallTime& t);
// Hour, minute, second and millisecond without padding, joined by "-": "9-5-7-42".
std::string preciseTimeText(const WallTime& t);
// The current time of day in that form.
std::string PreciseTimeText();

}  // namespace vesto
