/*
 * Follows the automatic choice of black and white levels from sample counts to the final pair.
 * findPeakBin picks a histogram bin, autoStretchMethodIndex turns a list entry into a number, and
 * autoStretchLevels combines that number with the peak or the overscan level. Methods 0 to 3
 * depend on the peak, 4 on neither input, and 5 to 10 on the overscan level. The last test runs
 * the chain in its working order: count, find the peak, compute the levels.
 */
#include "display/auto_stretch.h"

#include <gtest/gtest.h>

#include "display/histogram.h"
#include "test_frame.h"

namespace vesto {
namespace {

using test::TestFrame;

TEST(AutoStretch, PeakIsTheFirstLargestBinBelow255) {
    HistogramBins bins{};
    EXPECT_EQ(findPeakBin(bins), 0);  // all empty: bin 0
    bins[255] = 1000;
    EXPECT_EQ(findPeakBin(bins), 0);  // saturated samples never make the peak
    bins[40] = 7;
    bins[90] = 9;
    bins[200] = 9;  // a tie keeps the lower bin
    EXPECT_EQ(findPeakBin(bins), 90);
    // Bins 0, 90 and 200 now tie at 9, and the lowest wins, so bin 0 is a real candidate and not
    // just the answer for an empty histogram.
    bins[0] = 9;
    EXPECT_EQ(findPeakBin(bins), 0);
    bins[254] = 10;
    EXPECT_EQ(findPeakBin(bins), 254);
}

TEST(AutoStretch, MethodListInOrder) {
    const char* items[] = {"Noise Floor",        "BackGround Level", "3times BackGround",
                           "10times BackGround", "MAX Range",        "OverScan X256",
                           "OverScan X128",      "OverScan X64",     "OverScan X32",
                           "OverScan X16",       "OverScan X8"};
    // Stops the test on a wrong size, because the loop below indexes the list up to 10.
    ASSERT_EQ(kAutoStretchMethods.size(), 11u);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(kAutoStretchMethods[static_cast<std::size_t>(i)].item, items[i]);
        EXPECT_EQ(autoStretchMethodIndex(items[i]), i);
    }
    // The lookup is exact, including case, and reports an unlisted name as -1, an index that
    // autoStretchLevels answers with UnknownMethod.
    EXPECT_EQ(autoStretchMethodIndex("noise floor"), -1);
    EXPECT_EQ(autoStretchMethodIndex(""), -1);
}

// The peak is clamped before it is scaled. For method 1 a peak of 2 becomes 4, so black is 4 x 256
// - 768 = 256 and white is 1024 + 2560 = 3584. For method 10 an overscan of 60000 would give
// 68192, which is cut to 65535.
TEST(AutoStretch, LevelsOfEveryMethod) {
    struct Case {
        int method;
        int peak;
        int overscan;
        int black, white;
    };
    const Case cases[] = {
        // Noise Floor: P in 1 ... 254, P 256 -+ 256.
        {0, 0x12, 0, 4352, 4864},
        {0, 0, 0, 0, 512},
        {0, 254, 0, 64768, 65280},
        {0, 100, 0, 25344, 25856},
        // BackGround Level: P in 4 ... 245, -768 / +2560.
        {1, 2, 0, 256, 3584},
        {1, 100, 0, 24832, 28160},
        {1, 250, 0, 61952, 65280},
        // 3times BackGround: P in 11 ... 215, -2560 / +7680.
        {2, 5, 0, 256, 10496},
        {2, 100, 0, 23040, 33280},
        {2, 240, 0, 52480, 62720},
        // 10times BackGround: P in 31 ... 200, -7680 / +12800.
        {3, 0, 0, 256, 20736},
        {3, 100, 0, 17920, 38400},
        {3, 220, 0, 43520, 64000},
        // MAX Range ignores both inputs.
        {4, 77, 5000, 0, 65535},
        // OverScan methods: L and L + span, the X64 span being 1028.
        {5, 9, 1000, 1000, 1256},
        {6, 9, 1000, 1000, 1512},
        {7, 9, 1000, 1000, 2028},
        {8, 9, 1000, 1000, 3048},
        {9, 9, 1000, 1000, 5096},
        {10, 9, 1000, 1000, 9192},
        {10, 9, 60000, 60000, 65535},  // white clamped
        {5, 9, 65535, 65535, 65535},
        {7, 9, 0, 0, 1028},
    };
    for (const Case& c : cases) {
        const AutoStretchLevels l = autoStretchLevels(c.method, static_cast<std::uint8_t>(c.peak),
                                                      static_cast<std::uint16_t>(c.overscan));
        ASSERT_EQ(l.outcome, AutoStretchOutcome::Levels);
        EXPECT_EQ(l.black, c.black) << "method " << c.method << " peak " << c.peak;
        EXPECT_EQ(l.white, c.white) << "method " << c.method << " peak " << c.peak;
        // The reported bin is the one passed in, not the clamped one, and it is reported even by
        // the methods that do not use it.
        EXPECT_EQ(l.peakBin, c.peak);
    }
}

TEST(AutoStretch, IndexOutsideTheListGivesNoLevels) {
    for (int method : {-1, 11, 1000}) {
        const AutoStretchLevels l = autoStretchLevels(method, 20, 1000);
        EXPECT_EQ(l.outcome, AutoStretchOutcome::UnknownMethod) << method;
        EXPECT_EQ(l.peakBin, 20);
    }
}

TEST(AutoStretch, FromFramesThroughTheHistogram) {
    HistogramBins bins{};
    // All samples 0x1234: bin 0x12 holds everything.
    const TestFrame even(16, 8, 0x1234);
    countHistogram(even.data(), 16, 8, bins);
    AutoStretchLevels l = autoStretchLevels(0, findPeakBin(bins), 0);
    EXPECT_EQ(l.peakBin, 0x12);
    EXPECT_EQ(l.black, 4352);
    EXPECT_EQ(l.white, 4864);
    // All zero: peak 0, clamped to 1.
    const TestFrame dark(16, 8, 0);
    countHistogram(dark.data(), 16, 8, bins);
    l = autoStretchLevels(0, findPeakBin(bins), 0);
    EXPECT_EQ(l.peakBin, 0);
    EXPECT_EQ(l.black, 0);
    EXPECT_EQ(l.white, 512);
    // Mostly saturated: the peak is found among the rest.
    TestFrame bright(16, 8, 0xFFFF);
    bright.set(0, 0, 0x3000);
    // The bins still hold the dark frame's counts here, so countHistogram has to start from zero:
    // 128 left over in bin 0 would beat the single sample in bin 0x30. The other 127 samples fall
    // in bin 255, which is never the peak.
    countHistogram(bright.data(), 16, 8, bins);
    EXPECT_EQ(findPeakBin(bins), 0x30);
}

}  // namespace
}  // namespace vesto
