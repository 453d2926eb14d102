// Speed of the display's hot paths on the largest frame (4144 x 4128), each
// beside the baseline of the same run: memcpy reading the 16-bit frame and
// writing the 24-bit picture. After the runs a table gives every path as a
// multiple of that baseline; the stretch table is reported in microseconds.
// Run with --benchmark_repetitions=5 on a busy machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "display/capture_render.h"
#include "display/grey_fill.h"
#include "display/histogram.h"
#include "display/histogram_zoom.h"
#include "display/stretch.h"

namespace {

using namespace vesto;

constexpr int kWidth = 4144;
constexpr int kHeight = 4128;
constexpr std::size_t kSamples = static_cast<std::size_t>(kWidth) * kHeight;

// A sky background near 1000 with read noise, and a sprinkle of stars.
const std::vector<std::uint16_t>& frame() {
    static const std::vector<std::uint16_t> samples = [] {
        std::vector<std::uint16_t> s(kSamples);
        std::uint32_t state = 12345;
        for (std::size_t i = 0; i < kSamples; ++i) {
            state = state * 1664525u + 1013904223u;
            std::uint32_t v = 1000 + ((state >> 16) & 63);
            if ((state & 0xFFF) == 0) v = 20000 + (state >> 20);
            s[i] = static_cast<std::uint16_t>(v > 65535 ? 65535 : v);
        }
        return s;
    }();
    return samples;
}

SampleBytes frameBytes() {
    return {reinterpret_cast<const std::uint8_t*>(frame().data()), frame().size() * 2};
}

const StretchTable& table() {
    static const StretchTable lut = [] {
        StretchTable t{};
        buildStretchLut(t, 1500, 900);
        return t;
    }();
    return lut;
}

Palette greyPalette() {
    Palette p{};
    for (std::size_t i = 0; i < 256; ++i)
        p[3 * i] = p[3 * i + 1] = p[3 * i + 2] = static_cast<std::uint8_t>(i);
    return p;
}

// Reads all 2N bytes of the frame and writes all 3N bytes of the picture.
void BM_MemcpyBaseline(benchmark::State& state) {
    const std::uint8_t* src = frameBytes().data();
    cv::Mat picture(kHeight, kWidth, CV_8UC3);
    std::uint8_t* dst = picture.data;
    for (auto _ : state) {
        std::memcpy(dst, src, 2 * kSamples);
        std::memcpy(dst + 2 * kSamples, src, kSamples);
        benchmark::ClobberMemory();
    }
}

void BM_GreyFill(benchmark::State& state) {
    cv::Mat picture(kHeight, kWidth, CV_8UC3);
    for (auto _ : state) {
        stretchToBgr(frameBytes(), kWidth, kHeight, table(), picture);
        benchmark::ClobberMemory();
    }
}

void BM_CaptureGrey(benchmark::State& state) {
    cv::Mat picture(kHeight, kWidth, CV_8UC3), thumb;
    const CaptureRenderOptions options;
    for (auto _ : state) {
        renderCaptureFrame(frameBytes(), kWidth, kHeight, table(), options, picture, thumb);
        benchmark::ClobberMemory();
    }
}

void BM_CaptureColour(benchmark::State& state) {
    cv::Mat picture(kHeight, kWidth, CV_8UC3), thumb;
    CaptureRenderOptions options;
    options.colorCamera = true;
    options.binMode = 1;
    options.bayerCode = bayerCodeForModel("NVX57");
    for (auto _ : state) {
        renderCaptureFrame(frameBytes(), kWidth, kHeight, table(), options, picture, thumb);
        benchmark::ClobberMemory();
    }
}

void BM_CountHistogram(benchmark::State& state) {
    HistogramBins bins{};
    for (auto _ : state) {
        countHistogram(frameBytes(), kWidth, kHeight, bins);
        benchmark::DoNotOptimize(bins);
    }
}

void BM_DrawHistogram(benchmark::State& state) {
    HistogramBins bins{};
    const Palette palette = greyPalette();
    for (auto _ : state) {
        HistogramPictures pictures = drawHistogram(frameBytes(), kWidth, kHeight, bins, palette);
        benchmark::DoNotOptimize(pictures.chart.data);
    }
}

// The zoomed histogram as a right click shows it, between the levels the
// "Noise Floor" method gives this sky (768 ... 1280).
void BM_ZoomedHistogram(benchmark::State& state) {
    ZoomedHistogram zoomed;
    for (auto _ : state) {
        countZoomedHistogram(frameBytes(), kWidth, kHeight, 768, 1280, zoomed);
        cv::Mat chart = zoomedHistogramChart(zoomed);
        benchmark::DoNotOptimize(chart.data);
    }
}

void BM_BuildStretchLut(benchmark::State& state) {
    StretchTable lut{};
    std::uint16_t black = 900;
    for (auto _ : state) {
        buildStretchLut(lut, 1500, black);
        black = black == 900 ? 901 : 900;
        benchmark::DoNotOptimize(lut.data());
    }
}

BENCHMARK(BM_MemcpyBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GreyFill)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CaptureGrey)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CaptureColour)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CountHistogram)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawHistogram)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZoomedHistogram)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildStretchLut)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The console table, then every path as a multiple of the baseline. With
// --benchmark_repetitions the fastest repetition of each counts: other work on
// the machine only ever adds time. CPU time is given too, since a loaded
// machine inflates wall time at random.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const double n = static_cast<double>(run.iterations);
            Times& t = best_[run.run_name.function_name];
            t.real = std::min(t.real, run.real_accumulated_time / n);
            t.cpu = std::min(t.cpu, run.cpu_accumulated_time / n);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto base = best_.find("BM_MemcpyBaseline");
        if (base == best_.end()) return;
        const Times& b = base->second;
        std::printf("\nAgainst memcpy of the frame into the picture (%.2f ms, CPU %.2f ms):\n",
                    b.real * 1e3, b.cpu * 1e3);
        for (const char* name : {"BM_GreyFill", "BM_CaptureGrey", "BM_CaptureColour",
                                 "BM_CountHistogram", "BM_DrawHistogram", "BM_ZoomedHistogram"}) {
            const auto it = best_.find(name);
            if (it == best_.end()) continue;
            const Times& t = it->second;
            std::printf("  %-18s %7.2f ms %5.2fx   CPU %7.2f ms %5.2fx\n", name, t.real * 1e3,
                        t.real / b.real, t.cpu * 1e3, t.cpu / b.cpu);
        }
        const auto lut = best_.find("BM_BuildStretchLut");
        if (lut != best_.end())
            std::printf("  %-18s %7.1f us          CPU %7.1f us\n", "BM_BuildStretchLut",
                        lut->second.real * 1e6, lut->second.cpu * 1e6);
    }

private:
    struct Times {
        double real = std::numeric_limits<double>::infinity();
        double cpu = std::numeric_limits<double>::infinity();
    };
    std::map<std::string, Times> best_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
