// One Live Focus frame as the main window shows it (offscreen): the hand-off
// of a simulated NVX42 focus strip (3112 x 200), ShowFocusStripBayer with the
// focus assistant, the plot lines on their canvases, the figures, the profile,
// the HFD and the pictures handed to their controls, then the histogram. The
// baseline is memcpy of the strip's bytes, timed in every iteration; the
// counters are medians of the ratio and of the times (ms).
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/app_state.h"
#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "bench/focus_frames.h"
#include "bench/ratio_table.h"
#include "bench/window_main.h"
#include "platform/clock.h"
#include "sim/simulator.h"

using vesto::bench::median;
using vesto::bench::msSince;
using vesto::bench::ratios;
using vesto::bench::Tick;

namespace {

using namespace vesto;

void BM_FocusFrameInTheWindow(benchmark::State& state) {
    VirtualClock clock;  // the strip is taken at once; the frames are timed on the real clock
    setSystemClock(&clock);
    sim::setConnectedCameras("all");
    TForm1 form;
    form.MNVX42->trigger();
    App.FocusWPos = 3000;
    App.FocusBPos = 600;
    form.UIFocus->open();
    form.FocusGainBar->setValue(30);
    form.FocusExpBar->setValue(500);
    form.ButtonFocus->click();
    setSystemClock(nullptr);
    // The star: the window's brightest point.
    const cv::Point star = bench::brightestPoint(App.FocusBitmap);
    form.Image1MouseDown({star.x, star.y}, Qt::LeftButton);

    const int w = App.FrameWidth, h = App.FrameHeight;
    const std::size_t stripBytes = static_cast<std::size_t>(w) * h * 2;
    std::vector<std::uint8_t> copy(stripBytes);
    std::vector<double> ratio, frame, histogram, copyMs;
    for (auto _ : state) {
        auto t0 = Tick::now();
        std::memcpy(copy.data(), FocusBuffer, stripBytes);
        benchmark::ClobberMemory();
        copyMs.push_back(msSince(t0));

        t0 = Tick::now();
        form.noteNewFocusFrame();
        form.ShowFocusStripBayer(w, h);
        frame.push_back(msSince(t0));
        ratio.push_back(frame.back() / copyMs.back());
        t0 = Tick::now();
        form.DrawHistogram(w, h, FrameBufferId::Focus);
        histogram.push_back(msSince(t0));
    }
    state.counters["focus_window_ms"] = median(frame);
    state.counters["histogram_ms"] = median(histogram);
    state.counters["memcpy_ms"] = median(copyMs);
    state.counters["x_memcpy"] = median(ratio);
    auto& all = ratios()["ShowFocusStripBayer in the window, NVX42 strip, vs memcpy"];
    all.insert(all.end(), ratio.begin(), ratio.end());
}
BENCHMARK(BM_FocusFrameInTheWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    return vesto::bench::runWindowBenchmarks(
        argc, argv, "Median time per frame as a multiple of the baseline:");
}
