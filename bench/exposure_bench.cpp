// How long the window goes without processing its messages during a full
// Capture of the largest frame (NVX66, 4144 x 4128, 1x1) on the real clock
// with the simulated camera's 20 MB/s download: every wait pumps messages
// every 10 ms, and the longest gap shows what the user feels as a frozen
// window. The hand-off renders the frame and its histogram as the main window
// does without its windows: the rendering with its thumbnail (counting the
// histogram on its way), the screen view, the histogram's pictures and the
// overscan measurement (the NVX66 frame needs no decoding). Reported as counters (milliseconds, the
// hand-off's stages beside its total) and as a multiple of the 10 ms poll
// interval.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "acquisition/exposure_dispatch.h"
#include "app/app_state.h"
#include "app/model_selection.h"
#include "app/model_table.h"
#include "display/app_display.h"
#include "display/navigation.h"
#include "driver/camera_driver.h"
#include "platform/clock.h"
#include "sim/simulator.h"

namespace {

using namespace vesto;
using Tick = std::chrono::steady_clock;

Tick::time_point lastPump;
double longestGapMs = 0;

void timedPump() {
    const auto now = Tick::now();
    longestGapMs =
        std::max(longestGapMs, std::chrono::duration<double, std::milli>(now - lastPump).count());
    lastPump = now;
}

double msBetween(Tick::time_point from, Tick::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

class RenderingHost final : public ExposureHost {
public:
    RegisterInputs registerInputs(ExposureMode) override {
        RegisterInputs in;
        in.exposureBar = 500;  // ms
        in.offsetBar = 130;
        return in;
    }
    bool triggerTicked() override { return false; }
    void setTimer1(bool) override {}
    void setStatus(const std::string&) override {}
    void setProgress(ProgressBarId, int) override {}
    void handOff(const FrameHandOff& frame) override {
        const auto start = Tick::now();
        App.DisplayBitmap.create(frame.height, frame.width, CV_8UC3);
        CaptureRenderResult result;
        RenderCaptureFrame(frame.width, frame.height, CaptureMenuTicks{}, &result);
        const auto rendered = Tick::now();
        const cv::Mat screenView = screenViewPicture(App.ThumbImage, 100, 100, 100, 100);
        benchmark::DoNotOptimize(screenView.data);
        // The rendering counted the frame as it drew it.
        DrawHistogram(frame.width, frame.height, FrameBufferId::Capture,
                      result.histogram ? &*result.histogram : nullptr);
        const auto counted = Tick::now();
        MeasureOverscanLevel(FrameBufferId::Capture, frame.width, frame.height);
        handOffMs = msBetween(start, Tick::now());
        renderMs = msBetween(start, rendered);
        histogramMs = msBetween(rendered, counted);
    }
    void warn(const std::string&) override {}
    double handOffMs = 0, renderMs = 0, histogramMs = 0;
};

void BM_LongestPumpGapDuringCapture(benchmark::State& state) {
    setSystemClock(nullptr);  // the real clock, whatever the environment says
    resetAppState();
    sim::resetSimulator();
    sim::setConnectedCameras("all");
    const ModelEntry* model = findModelByName("NVX66");
    setSelectedModel(*model, App);
    openCamera(App.DeviceName);
    App.BinMode = 1;
    BuildStretchLut(65535, 0);
    // Opening the Capture panel sizes the picture and draws it (black, no
    // frame taken yet), so its pages exist before the first hand-off, as in
    // the window.
    const FrameSizes sizes = *frameSizesFor("NVX66");
    App.DisplayBitmap.create(sizes.capture[0].height, sizes.capture[0].width, CV_8UC3);
    RenderCaptureFrame(sizes.capture[0].width, sizes.capture[0].height, CaptureMenuTicks{});
    setMessagePump(timedPump);

    RenderingHost host;
    double captureMs = 0;
    for (auto _ : state) {
        longestGapMs = 0;
        const auto start = Tick::now();
        lastPump = start;
        dispatchExposure("NVX66", ExposureMode::Capture, host);
        timedPump();  // the window's own loop takes over again
        captureMs = std::chrono::duration<double, std::milli>(Tick::now() - start).count();
    }
    setMessagePump(nullptr);
    state.counters["longest_gap_ms"] = longestGapMs;
    state.counters["gap_per_poll"] = longestGapMs / 10.0;
    state.counters["handoff_ms"] = host.handOffMs;
    state.counters["render_ms"] = host.renderMs;
    state.counters["histogram_ms"] = host.histogramMs;
    state.counters["capture_ms"] = captureMs;
    state.counters["frame_MB"] = App.DownloadTotal / 1e6;
}
BENCHMARK(BM_LongestPumpGapDuringCapture)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
