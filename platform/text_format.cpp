/*
 * Turns numbers and moments into short texts. wallTimeAt splits UTC milliseconds into local
 * calendar fields and the text functions only print those fields, so date and time taken from one
 * WallTime belong to the same instant.
 */
#include "platform/text_format.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace vesto {

std::string formatTenths(double value) {
    // Rounding the magnitude to whole tenths first lets a carry reach the whole part: 9.96 becomes
    // 100 tenths, hence "10". The sign waits until after the zero test, so -0.04 gives no text
    // rather than a lone minus.
    const long long tenths = std::llround(std::fabs(value) * 10.0);
    if (tenths == 0) return {};
    const long long whole = tenths / 10;
    const long long decimal = tenths % 10;
    std::string text = value < 0 ? "-" : "";
    if (whole != 0) text += std::to_string(whole);
    if (decimal != 0) text += "." + std::to_string(decimal);
    return text;
}

WallTime wallTimeAt(std::int64_t utcMs) {
    WallTime t;
    t.utcMs = utcMs;
    std::int64_t seconds = utcMs / 1000;
    int ms = static_cast<int>(utcMs % 1000);
    // Division truncates toward zero, so moments before 1970 need a borrow: -1 ms splits into 0 s
    // and -1 ms, which becomes -1 s and 999 ms.
    if (ms < 0) {
        ms += 1000;
        --seconds;
    }
    const std::time_t tt = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&tt, &local);
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    t.millisecond = ms;
    return t;
}

WallTime wallTimeNow() {
    using namespace std::chrono;
    return wallTimeAt(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

std::string isoDateText(const WallTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
    return text;
}

std::string clockTimeText(const WallTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
}

std::string preciseTimeText(const WallTime& t) {
    char text[48];
    std::snprintf(text, sizeof text, "%hu-%hu-%hu-%hu", static_cast<unsigned short>(t.hour),
                  static_cast<unsigned short>(t.minute), static_cast<unsigned short>(t.second),
                  static_cast<unsigned short>(t.millisecond));
    return text;
}

std::string PreciseTimeText() {
    return preciseTimeText(wallTimeNow());
}

}  // namespace vesto
