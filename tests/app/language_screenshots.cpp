// Screenshots of the main window in Chinese and in Japanese, for a person to
// check that every text has its glyphs:
//   xvfb-run -a -s "-screen 0 1280x900x24" build/dev/bin/language_screenshots OUT_DIR
// A simulated NVX42 with one Preview frame; then, per language, the menu item
// is chosen, the offset bar moved, and ImageMagick's `import` takes the whole
// screen.
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "app/form1.h"
#include "app/windows.h"
#include "platform/clock.h"

namespace {

bool shoot(const std::string& file) {
    for (int i = 0; i < 50; ++i) vesto::pumpAndSleep(10);
    const std::string cmd = "import -window root '" + file + "'";
    return std::system(cmd.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::string outDir = argc > 1 ? argv[1] : ".";
    vesto::VirtualClock clock;
    vesto::setSystemClock(&clock);
    vesto::setMessagePump([] { QCoreApplication::processEvents(); });
    vesto::createWindows();
    Form1->Timer1->stop();
    Form1->move(0, 0);
    Form1->show();
    Form1->MNVX42->trigger();
    Form1->PreviewExpBar->setValue(200);
    Form1->ButtonSnap->click();
    bool ok = true;
    // After the switch the labels show the table's words; the offset bar
    // moved afterwards shows its prefix and position.
    Form1->Chinese1->trigger();
    Form1->PreviewOffsetBar->setValue(100);
    ok = shoot(outDir + "/main-window-chinese.png") && ok;
    Form1->Japanese->trigger();
    Form1->PreviewOffsetBar->setValue(110);
    ok = shoot(outDir + "/main-window-japanese.png") && ok;
    Form1->close();
    vesto::destroyWindows();
    vesto::setMessagePump(nullptr);
    vesto::setSystemClock(nullptr);
    return ok ? 0 : 1;
}
