// Frame rates of the live loops on the real clock against the simulated
// cameras at their default 20 MB/s: Live Preview of an NVX42 (its 2 x 2
// binned read-out, 780 x 507) at 100 ms, and Live Focus of an NVX42 (the
// 3112 x 200 strip) at 100 ms, each frame handed to the renderings the
// window runs. Reported beside the camera's own limit: the exposure plus
// the transfer of the frame's bytes. What lies between the two is the
// simulated camera making its frame (sim_frame_ms), the program's own work
// per frame (handoff_ms) and the 10 ms polls of the waits.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "acquisition/live_loop.h"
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
#include "sim/sky_frame_source.h"

using vesto::bench::median;

namespace {

using namespace vesto;
using bench::Tick;

constexpr int kFrames = 12;
constexpr std::uint32_t kExposureMs = 100;

double msBetween(Tick::time_point a, Tick::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The window's hand-offs without the window: the rendering and histogram of
// each frame (and for Focus the assistant and the HFD), then the count.
class RenderingHost final : public LiveHost {
public:
    RegisterInputs registerInputs(ExposureMode) override { return bench::starInputs(kExposureMs); }
    bool triggerTicked() override { return false; }
    void setTimer1(bool) override {}
    void setStatus(const std::string&) override {}
    void setProgress(ProgressBarId, int) override {}
    void warn(const std::string&) override {}
    void measureOverscan(ExposureMode mode) override {
        if (mode == ExposureMode::Preview)
            MeasurePreviewOverscan(FrameBufferId::Preview, App.FrameWidth, App.FrameHeight);
        else
            MeasureFocusOverscan(FrameBufferId::Focus, App.FrameWidth, App.FrameHeight);
    }
    void handOff(const FrameHandOff& frame) override {
        const auto t0 = Tick::now();
        if (frame.mode == ExposureMode::Preview) {
            RenderPreviewFrame(frame.width, frame.height, 200, 100, App.FocusCenterX,
                               App.FocusCenterY, PreviewGuides{});
            DrawHistogram(frame.width, frame.height, FrameBufferId::Preview);
        } else {
            RenderFocusWindow(FocusWindowKind::StripBayer, frame.width, frame.height);
            const FocusAssistantView view = FocusAssistant(App.FocusBitmap);
            const FocusWindowOrigin o = focusWindowOrigin(FocusWindowKind::StripBayer, frame.width);
            measureStarHfd({FocusBuffer, kFocusBufferSize}, frame.width, frame.height,
                           view.square + cv::Point(o.x, o.y));
            DrawHistogram(frame.width, frame.height, FrameBufferId::Focus);
        }
        const auto t1 = Tick::now();
        handOffMs.push_back(msBetween(t0, t1));
        shown.push_back(t1);
        if (shown.size() >= kFrames) {
            App.LivePreviewOn = 0;
            App.LiveFocusOn = 0;
        }
    }

    std::vector<Tick::time_point> shown;
    std::vector<double> handOffMs;
};

void runLive(benchmark::State& state, ExposureMode mode) {
    setSystemClock(nullptr);  // the real clock, whatever the environment says
    resetAppState();
    sim::resetSimulator();
    sim::setConnectedCameras("all");
    const ModelEntry* model = findModelByName("NVX42");
    setSelectedModel(*model, App);
    openCamera(App.DeviceName);
    BuildStretchLut(3000, 600);

    std::vector<double> interval, handOff;
    double limitMs = 0;
    for (auto _ : state) {
        RenderingHost host;
        App.LivePreviewOn = App.LiveFocusOn = 1;
        App.ExposureBusy = 1;
        dispatchLive("NVX42", mode, host);
        App.ExposureBusy = 0;
        // The first frame's start is the loop's start; the intervals between
        // shown frames are the steady rate.
        for (std::size_t i = 1; i < host.shown.size(); ++i)
            interval.push_back(msBetween(host.shown[i - 1], host.shown[i]));
        handOff.insert(handOff.end(), host.handOffMs.begin(), host.handOffMs.end());
        limitMs = kExposureMs + App.DownloadTotal / (sim::transferRateMBps() * 1000.0);
    }
    // What the simulated camera spends making one such frame (sky, noise,
    // raw layout) before its transfer starts.
    std::vector<double> makeMs;
    const sim::SimCameraInfo& camera = sim::kSimCameras[*sim::cameraIndex(App.DeviceName)];
    std::vector<std::uint8_t> raw(App.DownloadTotal);
    for (std::uint64_t i = 0; i < 3; ++i) {
        const sim::FrameRequest request{App.Register, camera, sim::seed(), kExposureMs, 0.0, false};
        const auto t0 = Tick::now();
        sim::skyFrameAt(request, {i, 0}, raw.data(), raw.size());
        makeMs.push_back(msBetween(t0, Tick::now()));
    }
    state.counters["sim_frame_ms"] = median(makeMs);
    const double frameMs = median(interval);
    state.counters["frame_ms"] = frameMs;
    state.counters["fps"] = 1000.0 / frameMs;
    state.counters["camera_limit_ms"] = limitMs;
    state.counters["camera_limit_fps"] = 1000.0 / limitMs;
    state.counters["x_camera_limit"] = frameMs / limitMs;
    state.counters["handoff_ms"] = median(handOff);
    state.counters["frame_MB"] = App.DownloadTotal / 1e6;
}

void BM_LivePreviewNvx42(benchmark::State& state) {
    runLive(state, ExposureMode::LivePreview);
}
void BM_LiveFocusNvx42(benchmark::State& state) {
    runLive(state, ExposureMode::LiveFocus);
}
BENCHMARK(BM_LivePreviewNvx42)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_LiveFocusNvx42)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
