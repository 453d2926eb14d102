// The work that large pictures share between both cores: each half writes
// only its own part, and the result is the one a single pass gives, to the
// byte. Run under ThreadSanitizer with the threads label.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <opencv2/imgproc.hpp>
#include <thread>
#include <vector>

#include "display/area_resize.h"
#include "display/capture_render.h"
#include "display/grey_fill.h"
#include "display/histogram.h"
#include "display/row_split.h"
#include "display/stretch.h"
#include "test_frame.h"

namespace vesto {
namespace {

using test::TestFrame;

// How many bytes of two pictures of one size differ.
int differing(const cv::Mat& a, const cv::Mat& b) {
    const cv::Mat differs = a != b;
    return cv::countNonZero(differs.reshape(1));
}

// Sizes on both sides of the split threshold, odd widths and heights.
const cv::Size kSizes[] = {{301, 97}, {1001, 757}, {4144, 300}, {777, 1333}};

TestFrame noiseFrame(cv::Size size, std::uint64_t seed) {
    TestFrame frame(size.width, size.height);
    cv::RNG rng(seed);
    for (auto& s : frame.samples) s = static_cast<std::uint16_t>(rng.uniform(0, 65536));
    return frame;
}

TEST(SplitWork, EveryIndexOnceInTwoHalvesOnlyWhenLarge) {
    struct Case {
        int count, middle;
        std::size_t pixels;
        int calls;
    };
    const Case cases[] = {
        {10, 5, kSplitMinPixels, 2},  {10, 5, kSplitMinPixels - 1, 1},  // by size
        {10, 0, kSplitMinPixels, 1},  {10, 10, kSplitMinPixels, 1},     // nothing to split
        {10, 14, kSplitMinPixels, 1}, {1, 0, kSplitMinPixels, 1},       // clamped
        {0, 0, kSplitMinPixels, 0},
    };
    for (const Case& c : cases) {
        std::vector<int> seen(static_cast<std::size_t>(c.count), 0);
        std::atomic<int> calls{0};
        forTwoHalves(c.count, c.middle, c.pixels, [&](int begin, int end) {
            ++calls;
            for (int i = begin; i < end; ++i) ++seen[static_cast<std::size_t>(i)];
        });
        EXPECT_EQ(calls.load(), c.calls) << c.count << " " << c.middle << " " << c.pixels;
        for (int n : seen) EXPECT_EQ(n, 1);
    }
}

TEST(SplitWork, LargeJobsRunBothHalvesAtOnce) {
    // Each half waits for the other to begin: run one after the other on one
    // thread, the first would wait in vain.
    std::atomic<int> begun{0};
    std::atomic<bool> together{true};
    forTwoHalves(2, kSplitMinPixels, [&](int, int) {
        ++begun;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (begun.load() < 2) {
            if (std::chrono::steady_clock::now() > giveUp) {
                together = false;
                return;
            }
            std::this_thread::yield();
        }
    });
    EXPECT_TRUE(together.load());
}

TEST(SplitWork, BandsOfAReductionMakeTheWholeReduction) {
    cv::RNG rng(3);
    for (const cv::Size from : kSizes) {
        for (const int type : {CV_8UC1, CV_8UC3}) {
            cv::Mat src(from, type);
            rng.fill(src, cv::RNG::UNIFORM, 0, 256);
            const cv::Size to(196, 41);
            cv::Mat whole;
            AreaReducer one(from, to, type);
            for (int y = 0; y < from.height; ++y) one.addRow(src.ptr<std::uint8_t>(y));
            one.finish(whole);
            // Three bands of uneven height, one of them a single row.
            cv::Mat banded(to, type, cv::Scalar::all(7));
            for (const auto& [first, end] : {std::pair{0, 20}, {20, 21}, {21, 41}}) {
                AreaReducer band(from, to, type, first, end);
                for (int y = band.firstSourceRow(); y < band.endSourceRow(); ++y)
                    band.addRow(src.ptr<std::uint8_t>(y));
                band.finishRows(banded);
            }
            cv::Mat split;
            resizeArea(src, split, to);
            EXPECT_EQ(differing(banded, whole), 0) << from << type;
            EXPECT_EQ(differing(split, whole), 0) << from << type;
        }
    }
}

TEST(SplitWork, StretchAndRenderingsEqualTheTableLookedUpPixelByPixel) {
    StretchTable lut{};
    buildStretchLut(lut, 41000, 1500);
    for (const cv::Size size : kSizes) {
        const TestFrame frame = noiseFrame(size, 11);
        cv::Mat expected(size, CV_8UC1);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                expected.at<std::uint8_t>(y, x) =
                    lut[frame.samples[static_cast<std::size_t>(y) * size.width + x]];
        cv::Mat expectedBgr;
        cv::cvtColor(expected, expectedBgr, cv::COLOR_GRAY2BGR);

        cv::Mat grey, bgr, picture, thumb, expectedThumb;
        stretchToGrey(frame.data(), size.width, size.height, lut, grey);
        stretchToBgr(frame.data(), size.width, size.height, lut, bgr);
        renderCaptureFrame(frame.data(), size.width, size.height, lut, {}, picture, thumb);
        resizeArea(expectedBgr, expectedThumb, kThumbSize);
        EXPECT_EQ(differing(grey, expected), 0) << size;
        EXPECT_EQ(differing(bgr, expectedBgr), 0) << size;
        EXPECT_EQ(differing(picture, expectedBgr), 0) << size;
        EXPECT_EQ(differing(thumb, expectedThumb), 0) << size;
    }
}

TEST(SplitWork, HistogramOfBothHalvesCountsEverySampleOnce) {
    for (const cv::Size size : kSizes) {
        const TestFrame frame = noiseFrame(size, 5);
        HistogramBins expected{};
        for (const std::uint16_t s : frame.samples) ++expected[s >> 8];
        HistogramBins bins;
        bins.fill(3);
        countHistogram(frame.data(), size.width, size.height, bins);
        EXPECT_EQ(bins, expected) << size;
    }
}

}  // namespace
}  // namespace vesto
