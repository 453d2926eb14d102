// The focus pipeline of one Live Focus frame without the window, on a
// simulated NVX42 focus strip (3112 x 200, Bayer): the strip rendered into
// the 800 x 200 window (stretch, cut, demosaic), the focus assistant (the
// magnified star, MeasureStar, the palette, the plot step, the circle), the
// profile picture and the HFD on the frame's own samples. The baseline is
// memcpy of the strip's bytes, timed in every iteration beside the pipeline;
// the counters are medians of the ratio and of the times (ms), with the
// parts' shares. The goal: well under 5 ms a frame, so the frame rate is the
// camera's alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <span>
#include <vector>

#include "acquisition/exposure_dispatch.h"
#include "app/app_state.h"
#include "app/model_selection.h"
#include "app/model_table.h"
#include "bench/focus_frames.h"
#include "bench/ratio_table.h"
#include "display/app_display.h"
#include "display/focus_assistant.h"
#include "display/focus_render.h"
#include "display/star_measure.h"
#include "driver/camera_driver.h"
#include "platform/clock.h"
#include "sim/simulator.h"

using vesto::bench::median;
using vesto::bench::msSince;
using vesto::bench::ratios;
using vesto::bench::Tick;

namespace {

using namespace vesto;

// Takes the strip as the Focus button would, headless.
class QuietHost final : public ExposureHost {
public:
    RegisterInputs registerInputs(ExposureMode) override { return bench::starInputs(500); }
    bool triggerTicked() override { return false; }
    void setTimer1(bool) override {}
    void setStatus(const std::string&) override {}
    void setProgress(ProgressBarId, int) override {}
    void handOff(const FrameHandOff&) override {}
    void warn(const std::string&) override {}
};

// The NVX42's strip in FocusBuffer, its window rendered once, the star
// picked at the window's brightest point.
bool takeStrip() {
    static VirtualClock clock;
    setSystemClock(&clock);
    resetAppState();
    sim::resetSimulator();
    sim::setConnectedCameras("all");
    const ModelEntry* model = findModelByName("NVX42");
    setSelectedModel(*model, App);
    openCamera(App.DeviceName);
    QuietHost host;
    const bool taken = dispatchExposure("NVX42", ExposureMode::Focus, host);
    setSystemClock(nullptr);
    BuildStretchLut(3000, 600);
    for (std::size_t i = 0; i < 256; ++i)
        for (std::size_t c = 0; c < 3; ++c)
            App.StarPalette[3 * i + c] = static_cast<std::uint8_t>(i);
    RenderFocusWindow(FocusWindowKind::StripBayer, App.FrameWidth, App.FrameHeight);
    const cv::Point star = bench::brightestPoint(App.FocusBitmap);
    App.FocusPickX = star.x;
    App.FocusPickY = star.y;
    return taken;
}

void BM_FocusPipeline(benchmark::State& state) {
    if (!takeStrip()) {
        state.SkipWithError("no focus strip from the simulated NVX42");
        return;
    }
    const int w = App.FrameWidth, h = App.FrameHeight;
    const std::size_t stripBytes = static_cast<std::size_t>(w) * h * 2;
    std::vector<std::uint8_t> copy(stripBytes);
    cv::Mat profile(130, 192, CV_8UC3);
    std::vector<double> ratio, total, render, assistant, hfd, copyMs;
    double measured = 0;
    for (auto _ : state) {
        auto t0 = Tick::now();
        std::memcpy(copy.data(), FocusBuffer, stripBytes);
        benchmark::ClobberMemory();
        copyMs.push_back(msSince(t0));

        const auto start = Tick::now();
        RenderFocusWindow(FocusWindowKind::StripBayer, w, h);
        render.push_back(msSince(start));
        t0 = Tick::now();
        const FocusAssistantView view = FocusAssistant(App.FocusBitmap);
        drawStarProfile(profile, App.StarProfile);
        assistant.push_back(msSince(t0));
        t0 = Tick::now();
        const FocusWindowOrigin o = focusWindowOrigin(FocusWindowKind::StripBayer, w);
        const StarHfd star = measureStarHfd({FocusBuffer, kFocusBufferSize}, w, h,
                                            view.square + cv::Point(o.x, o.y));
        hfd.push_back(msSince(t0));
        total.push_back(msSince(start));
        ratio.push_back(total.back() / copyMs.back());
        measured = star.hfd;
        benchmark::DoNotOptimize(view.star.data);
    }
    state.counters["pipeline_ms"] = median(total);
    state.counters["memcpy_ms"] = median(copyMs);
    state.counters["x_memcpy"] = median(ratio);
    state.counters["render_ms"] = median(render);
    state.counters["assistant_ms"] = median(assistant);
    state.counters["hfd_ms"] = median(hfd);
    state.counters["star_hfd_px"] = measured;
    auto& all = ratios()["focus pipeline, NVX42 strip 3112 x 200, vs memcpy of the strip"];
    all.insert(all.end(), ratio.begin(), ratio.end());
}
BENCHMARK(BM_FocusPipeline)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    vesto::bench::printRatioTable("Median time per frame as a multiple of the baseline:");
    benchmark::Shutdown();
    return 0;
}
