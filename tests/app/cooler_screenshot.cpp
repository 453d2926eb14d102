// Takes a screenshot of the temperature window after Auto Control has
// brought the simulated NVX42PRO to -10 degrees, for a person to look at:
//   xvfb-run -a build/dev/bin/cooler_screenshot OUT_DIR
// Ten simulated minutes of ticks on the virtual clock, then ImageMagick's
// `import` on the whole screen.
#include <QAction>
#include <QApplication>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "app/form1.h"
#include "app/windows.h"
#include "automation/temp_form.h"
#include "platform/clock.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::string outDir = argc > 1 ? argv[1] : ".";
    vesto::VirtualClock clock;
    vesto::setSystemClock(&clock);
    vesto::setMessagePump([] { QCoreApplication::processEvents(); });
    vesto::createWindows();
    Form1->Timer1->stop();  // ticks by hand, on the virtual clock
    Form1->MNVX42P->trigger();
    Form1->TempControl1->trigger();
    TempForm->move(40, 40);
    TempForm->RadioButtonAUTO->click();
    TempForm->TrackBarTEMP->setValue(40);  // -10 degrees
    for (int tick = 0; tick < 10 * 60; ++tick) {
        Form1->Timer1Timer();
        clock.advance(1000);
        QCoreApplication::processEvents();
    }
    for (int i = 0; i < 50; ++i) vesto::pumpAndSleep(10);
    const std::string cmd = "import -window root '" + outDir + "/temperature-settled.png'";
    const int rc = std::system(cmd.c_str());
    Form1->close();
    vesto::destroyWindows();
    vesto::setMessagePump(nullptr);
    vesto::setSystemClock(nullptr);
    return rc == 0 ? 0 : 1;
}
