// Takes screenshots of the main window during a real Capture, for a person
// to look at: run it under xvfb-run; it calls ImageMagick's `import` on the
// whole screen while the exposure runs and after the frame is shown, then
// after a Preview and a Focus exposure.
//   xvfb-run -a build/dev/bin/capture_screenshots OUT_DIR
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <cstdlib>
#include <string>

#include "app/app_state.h"
#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "app/windows.h"
#include "platform/clock.h"

namespace {

std::string outDir = ".";
int shots = 0;
std::uint64_t started = 0;

void shoot(const char* name) {
    const std::string cmd = "import -window root '" + outDir + "/" + name + ".png'";
    if (std::system(cmd.c_str()) == 0) ++shots;
}

void pump() {
    QCoreApplication::processEvents();
    // Once, half-way through the 2 s exposure.
    static bool taken = false;
    if (!taken && vesto::App.ExposureBusy && vesto::systemClock().nowMs() - started > 1000) {
        taken = true;
        shoot("capture-exposing");
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc > 1) outDir = argv[1];
    vesto::setMessagePump(pump);
    vesto::createWindows();
    Form1->show();
    for (int i = 0; i < 50; ++i) vesto::pumpAndSleep(10);

    Form1->MNVX42->trigger();
    Form1->RadioButtonBin22->setChecked(true);
    Form1->UICapture->open();
    Form1->FitWindow1->trigger();
    Form1->ButtonUnitCapture->click();
    Form1->CaptureExpBar->setValue(2);
    started = vesto::systemClock().nowMs();
    Form1->ButtonCapture->click();
    for (int i = 0; i < 50; ++i) vesto::pumpAndSleep(10);
    shoot("capture-done");

    Form1->UIPreview->open();
    Form1->PreviewExpBar->setValue(500);
    Form1->ButtonSnap->click();
    for (int i = 0; i < 50; ++i) vesto::pumpAndSleep(10);
    shoot("preview-done");

    Form1->UIFocus->open();
    Form1->ButtonFocus->click();
    for (int i = 0; i < 50; ++i) vesto::pumpAndSleep(10);
    shoot("focus-done");
    Form1->close();
    return shots == 4 ? 0 : 1;
}
