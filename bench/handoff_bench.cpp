// The Capture hand-off of the largest frame (NVX66, 4144 x 4128, 1x1) stage
// by stage, as the main window runs it (offscreen): the overscan
// measurement, the rendering (grey and colour), the thumbnail, the
// histogram, the picture handed to the view, the view painted at 1X, 2X and
// Fit Window, the screen view, and the whole hand-off with the first paint.
// The NVX66 frame needs no decoding. Each stage is timed right after a
// memcpy of the bytes it touches (its own baseline, same iteration), and the
// table after the runs gives the median ratio and the median time of each.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "bench/focus_frames.h"
#include "bench/ratio_table.h"
#include "bench/window_main.h"
#include "display/app_display.h"
#include "display/area_resize.h"
#include "display/capture_render.h"
#include "display/histogram.h"
#include "platform/clock.h"
#include "sim/simulator.h"
#include "widgets/image_view.h"

using vesto::bench::median;
using vesto::bench::msSince;
using vesto::bench::ratios;
using vesto::bench::Tick;

namespace {

using namespace vesto;

// Median milliseconds of each stage, printed beside the ratios.
std::map<std::string, std::vector<double>>& stageMs() {
    static std::map<std::string, std::vector<double>> ms;
    return ms;
}

// Copies `bytes` bytes (from a source of at least that size) and then runs
// the stage; the ratio of the two times goes to the table.
class StageTimer {
public:
    explicit StageTimer(std::size_t largest) : from_(largest), to_(largest) {}

    void time(const std::string& name, std::size_t bytes, const std::function<void()>& stage) {
        auto t0 = Tick::now();
        std::memcpy(to_.data(), from_.data(), bytes);
        benchmark::ClobberMemory();
        const double copy = msSince(t0);
        t0 = Tick::now();
        stage();
        benchmark::ClobberMemory();
        const double took = msSince(t0);
        ratios()[name].push_back(took / copy);
        stageMs()[name].push_back(took);
    }

private:
    std::vector<std::uint8_t> from_, to_;
};

// The form holds the largest frame after a Capture on the virtual clock.
struct Window {
    Window() {
        setSystemClock(&clock);
        sim::resetSimulator();
        sim::setConnectedCameras("all");
        sim::setTransferRateMBps(2000.0);
        form.show();
        form.MNVX66->trigger();
        form.UICapture->open();
        form.RadioButtonBin11->setChecked(true);
        App.CaptureWPos = 3000;
        App.CaptureBPos = 600;
        form.UICapture->close();
        form.UICapture->open();  // puts the levels on the bars
        form.ButtonCapture->click();
        setSystemClock(nullptr);
        QApplication::processEvents();
    }
    // DisplayBitmap handed to the view as ShowCaptureFrame hands it.
    void handPicture() {
        form.Image1->releasePicture();
        form.Image1->sharePicture(App.DisplayBitmap);
    }
    // Paints what the viewport shows, as the next pass of the message loop does.
    void paintView() {
        QImage into(form.Panel1->size(), QImage::Format_RGB32);
        form.Panel1->render(&into);
    }
    std::size_t viewBytes() const {
        return static_cast<std::size_t>(form.Panel1->width()) *
               static_cast<std::size_t>(form.Panel1->height()) * 4;
    }

    VirtualClock clock;
    TForm1 form;
};

void BM_CaptureHandOffStages(benchmark::State& state) {
    Window window;
    TForm1& form = window.form;
    const int w = App.FrameWidth, h = App.FrameHeight;
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    const std::size_t frameBytes = 2 * n, pictureBytes = 3 * n;
    StageTimer timer(5 * n);

    const SampleBytes samples(CaptureBuffer, frameBytes);
    const std::optional<cv::Rect> overscan = captureOverscanRect(App.Model, 1);
    const std::size_t overscanBytes = overscan ? static_cast<std::size_t>(overscan->area()) * 2 : 0;
    CaptureRenderOptions grey;
    CaptureRenderOptions colour;
    colour.colorCamera = true;
    colour.binMode = 1;
    colour.bayerCode = bayerCodeForModel("NVX66");
    cv::Mat picture(h, w, CV_8UC3), thumb;
    HistogramBins bins{};
    const std::size_t thumbBytes = static_cast<std::size_t>(kThumbSize.area()) * 3;

    for (auto _ : state) {
        timer.time("overscan measurement", overscanBytes,
                   [&] { MeasureOverscanLevel(FrameBufferId::Capture, w, h); });
        timer.time("grey rendering with thumbnail", 5 * n, [&] {
            renderCaptureFrame(samples, w, h, App.StretchLut, grey, picture, thumb);
        });
        timer.time("colour rendering with thumbnail", 5 * n, [&] {
            renderCaptureFrame(samples, w, h, App.StretchLut, colour, picture, thumb);
        });
        timer.time("thumbnail of the picture", pictureBytes,
                   [&] { resizeArea(picture, thumb, kThumbSize); });
        timer.time("histogram count", frameBytes, [&] { countHistogram(samples, w, h, bins); });
        timer.time("histogram in the window", frameBytes,
                   [&] { form.DrawHistogram(w, h, FrameBufferId::Capture); });
        timer.time("screen view in the window", thumbBytes,
                   [&] { form.DrawScreenView(100, 100, 100, 100); });
        timer.time("picture handed to the view", pictureBytes, [&] { window.handPicture(); });
        for (const auto& [name, zoom] : {std::pair<const char*, QAction*>{"1X", form.N111},
                                         {"2X", form.N2X1},
                                         {"Fit Window", form.FitWindow1}}) {
            zoom->trigger();
            window.paintView();
            timer.time(std::string("view painted at ") + name + " after a new picture",
                       window.viewBytes(), [&] {
                           window.handPicture();
                           window.paintView();
                       });
            timer.time(std::string("view painted again at ") + name, window.viewBytes(),
                       [&] { window.paintView(); });
        }
        form.N111->trigger();
        timer.time("whole window hand-off at 1X with its first paint", 5 * n, [&] {
            form.HandOffCaptureFrame(w, h, true);
            window.paintView();
        });
    }
}
BENCHMARK(BM_CaptureHandOffStages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    return vesto::bench::runWindowBenchmarks(
        argc, argv,
        "Median time of each hand-off stage as a multiple of memcpy of the bytes it touches:", [] {
            std::printf("\nMedian time of each stage (ms):\n");
            for (const auto& [name, ms] : stageMs())
                std::printf("  %-60s %8.2f\n", name.c_str(), median(ms));
        });
}
