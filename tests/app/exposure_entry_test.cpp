/*
 * Feeds typed exposure texts to readExposureEntry together with an ExposureBar and checks the
 * outcome, position, unit and message that come back. One table holds texts that must land on a
 * bar position, the other holds texts that must be refused and the reason for it. Both tables draw
 * on the same four bars, so changing a limit there shifts expectations in both.
 */
#include "app/exposure_entry.h"

#include <gtest/gtest.h>

namespace vesto {
namespace {

// The last field tells whether an entry may switch to the other unit. "45s" becomes 45 s on
// kCaptureMs, yet is out of range on kFocus, although both bars end at 3600 ms.
constexpr ExposureBar kPreview{ExposureUnit::Milliseconds, 1, 10000, false};
constexpr ExposureBar kFocus{ExposureUnit::Milliseconds, 1, 3600, false};
constexpr ExposureBar kCaptureMs{ExposureUnit::Milliseconds, 0, 3600, true};
constexpr ExposureBar kCaptureS{ExposureUnit::Seconds, 0, 3600, true};

TEST(ExposureEntry, ReadsNumbersWithAndWithoutUnits) {
    struct Case {
        const char* text;
        ExposureBar bar;
        int position;
        ExposureUnit unit;
    };
    constexpr auto ms = ExposureUnit::Milliseconds;
    constexpr auto s = ExposureUnit::Seconds;
    const Case cases[] = {
        {"45", kCaptureS, 45, s},  // a bare number is in the unit shown
        {"45", kCaptureMs, 45, ms},
        {" 45 s ", kCaptureS, 45, s},
        {"45s", kCaptureS, 45, s},
        {"45S", kCaptureS, 45, s},
        {"45 sec", kCaptureS, 45, s},
        {"500ms", kPreview, 500, ms},
        {"500 MS", kFocus, 500, ms},
        {"2s", kPreview, 2000, ms},  // converted into the unit shown
        {"1.5s", kPreview, 1500, ms},
        {"1,5 s", kPreview, 1500, ms},
        {"0.25 s", kFocus, 250, ms},
        {"3s", kCaptureMs, 3000, ms},  // the unit shown holds it: no switch
        {"2000ms", kCaptureS, 2, s},
        {"45s", kCaptureMs, 45, s},     // 45000 ms is past the bar: seconds
        {"500ms", kCaptureS, 500, ms},  // half a second: milliseconds
        {"1.5 s", kCaptureS, 1500, ms},
        {"5min", kCaptureMs, 300, s},
        {"30 min", kCaptureS, 1800, s},
        {"1h", kCaptureS, 3600, s},
        {"0", kCaptureS, 0, s},
        {"10000", kPreview, 10000, ms},
        {".5s", kFocus, 500, ms},
    };
    // The unit shown is tried first and the other unit is the fallback. On kCaptureMs "3s" stays
    // 3000 ms, while "5min" would be 300000 ms and so becomes 300 s.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ExposureEntry e = readExposureEntry(c.text, c.bar);
        // A refused entry has no position worth comparing, so ASSERT ends the test at that row.
        // The trace above names the text that failed.
        ASSERT_EQ(e.outcome, ExposureEntryOutcome::Position) << e.message;
        EXPECT_EQ(e.position, c.position);
        EXPECT_EQ(e.unit, c.unit);
        EXPECT_TRUE(e.message.empty());
    }
}

TEST(ExposureEntry, RefusesWhatNoBarPositionShows) {
    struct Case {
        const char* text;
        ExposureBar bar;
        ExposureEntryOutcome outcome;
        const char* message;
    };
    constexpr auto bad = ExposureEntryOutcome::NotUnderstood;
    constexpr auto part = ExposureEntryOutcome::NotWhole;
    constexpr auto range = ExposureEntryOutcome::OutOfRange;
    const Case cases[] = {
        {"", kPreview, bad,
         "\"\" is not an exposure: type a number, optionally followed by ms, s or min"},
        {"abc", kPreview, bad, nullptr},
        {"45x", kCaptureS, bad, nullptr},
        {"-5", kCaptureS, bad, nullptr},
        {"4 5", kCaptureS, bad, nullptr},
        {"1.2.3", kCaptureS, bad, nullptr},
        {"1.0000001s", kCaptureS, bad, nullptr},  // finer than a microsecond
        {"99999999999", kCaptureS, bad, nullptr},
        {"1.5", kCaptureMs, part, "\"1.5\" is not a whole number of milliseconds"},
        {"1.5", kPreview, part, "\"1.5\" is not a whole number of milliseconds"},
        {"0.5ms", kFocus, part, nullptr},
        {"45s", kFocus, range, "\"45s\" is outside 1 to 3600 ms"},
        {"0", kPreview, range, nullptr},
        {"10001", kPreview, range, nullptr},
        {"2h", kCaptureS, range, "\"2h\" is outside 0 to 3600 s and 0 to 3600 ms"},
        {"3601", kCaptureMs, range, nullptr},  // the shown unit only: 3601 ms
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ExposureEntry e = readExposureEntry(c.text, c.bar);
        EXPECT_EQ(e.outcome, c.outcome);
        EXPECT_FALSE(e.message.empty());
        // A null message marks a row whose wording is not pinned. Such a row must still give some
        // message, which the check before this one covers.
        if (c.message) {
            EXPECT_EQ(e.message, c.message);
        }
    }
}

TEST(ExposureEntry, UnitCaptionsAreTheButtons) {
    EXPECT_EQ(exposureUnitCaption(ExposureUnit::Milliseconds), "ms");
    EXPECT_EQ(exposureUnitCaption(ExposureUnit::Seconds), "s");
}

}  // namespace
}  // namespace vesto
