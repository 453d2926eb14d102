// Runs Live Focus on a simulated NVX42 on the real clock, for a person to
// watch the focus assistant follow the camera's slow focus drift: run it
// under xvfb-run. It picks the brightest star of a first focus frame, starts
// the live loop, writes one line per frame (time, the sky's defocus, the
// figures the window shows) to OUT_DIR/live-focus.txt and takes a screenshot
// of the whole screen with ImageMagick's `import` every SHOT_SECONDS, then
// ends the loop with a second click after RUN_SECONDS.
//   xvfb-run -a build/dev/bin/live_focus_screenshots OUT_DIR [RUN_SECONDS] [SHOT_SECONDS]
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app_state.h"
#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "app/windows.h"
#include "display/focus_assistant.h"
#include "platform/clock.h"
#include "sim/sky_frame_source.h"
#include "sim/sky_renderer.h"
#include "tests/app/sim_window_bench.h"

namespace {

std::string outDir = ".";
std::uint64_t runMs = 180'000, shotMs = 20'000;
std::uint64_t started = 0, nextShot = 0;
int shots = 0, frames = 0, lastColumn = -1;
std::FILE* frameLog = nullptr;

std::uint64_t now() {
    return vesto::systemClock().nowMs();
}

void shoot(const std::string& name) {
    const std::string cmd = "import -window root '" + outDir + "/" + name + ".png'";
    if (std::system(cmd.c_str()) == 0) ++shots;
}

// A new frame has been shown when the plots moved on.
void noteFrame() {
    using vesto::App;
    namespace sp = vesto::star_profile;
    if (App.FocusPlotColumn == lastColumn) return;
    lastColumn = App.FocusPlotColumn;
    ++frames;
    std::fprintf(frameLog,
                 "%7.1f s  defocus %+5.2f  FWHM %3s  peak %3s  edges %3d..%3d  %s  |  %s\n",
                 (now() - started) / 1000.0,
                 vesto::sim::SkyRenderer::focusDrift(vesto::sim::skyDriftClockMs()),
                 Form1->Label3->text().toStdString().c_str(),
                 Form1->Label4->text().toStdString().c_str(), App.StarProfile[sp::Left],
                 App.StarProfile[sp::Right], Form1->LabelHFD->text().toStdString().c_str(),
                 Form1->LabelFocusTrend->text().replace('\n', " / ").toStdString().c_str());
    std::fflush(frameLog);
}

void pump() {
    QCoreApplication::processEvents();
    if (!vesto::App.LiveFocusOn || started == 0) return;
    noteFrame();
    if (now() >= nextShot) {
        char name[32];
        std::snprintf(name, sizeof name, "live-focus-%03llu",
                      static_cast<unsigned long long>((now() - started) / 1000));
        shoot(name);
        nextShot += shotMs;
    }
    if (now() - started >= runMs) Form1->ButtonLiveFocus->click();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc > 1) outDir = argv[1];
    if (argc > 2) runMs = std::strtoull(argv[2], nullptr, 10) * 1000;
    if (argc > 3) shotMs = std::strtoull(argv[3], nullptr, 10) * 1000;
    frameLog = std::fopen((outDir + "/live-focus.txt").c_str(), "w");
    if (frameLog == nullptr) return 1;
    vesto::setMessagePump(pump);
    vesto::createWindows();
    Form1->show();
    for (int i = 0; i < 50; ++i) vesto::pumpAndSleep(10);

    Form1->MNVX42->trigger();
    vesto::App.FocusWPos = 2500;
    vesto::App.FocusBPos = 760;
    Form1->UIFocus->open();
    Form1->FocusGainBar->setValue(30);
    Form1->FocusExpBar->setValue(300);
    Form1->ButtonFocus->click();
    // The brightest star of the window.
    const cv::Point star = vesto::test::brightestInFocusWindow();
    Form1->Image1MouseDown({star.x, star.y}, Qt::LeftButton);
    std::fprintf(frameLog, "star picked at %d,%d of the focus window\n", star.x, star.y);

    started = now();
    nextShot = started;
    Form1->ButtonLiveFocus->click();  // returns when the loop has ended
    for (int i = 0; i < 50; ++i) vesto::pumpAndSleep(10);
    shoot("live-focus-end");
    std::fprintf(frameLog, "%d frames in %.1f s, %d screenshots\n", frames,
                 (now() - started) / 1000.0, shots);
    std::fclose(frameLog);
    Form1->close();
    return shots > 1 && frames > 1 ? 0 : 1;
}
