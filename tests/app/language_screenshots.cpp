// Screenshots of the main window in Chinese and in Japanese, the main window in German with its
// Capture panel open, and the other windows in Chinese, German and Japanese, for a person to check
// that every text has its glyphs and its room:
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
#include <initializer_list>
#include <string>
#include <utility>

#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "app/form_about.h"
#include "app/windows.h"
#include "automation/form7.h"
#include "automation/form_planer.h"
#include "automation/temp_form.h"
#include "files/form_fit_header.h"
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
    // German, with the Capture panel open: the longest words of the left bar.
    Form1->Germany1->trigger();
    Form1->UICapture->open();
    ok = shoot(outDir + "/main-window-german-capture.png") && ok;
    // The other windows side by side, in the three translated languages.
    Form1->hide();
    int x = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{TempForm, FormPlaner, Form7}) {
        w->move(x, 0);
        w->show();
        x += w->frameGeometry().width() + 4;
    }
    Formfitheader->move(0, 600);
    Formfitheader->resize(760, 280);
    Formfitheader->show();
    FormAbout->move(780, 600);
    FormAbout->show();
    const std::pair<QAction*, const char*> languages[] = {
        {Form1->Chinese1, "chinese"}, {Form1->Germany1, "german"}, {Form1->Japanese, "japanese"}};
    for (const auto& [item, name] : languages) {
        item->trigger();
        ok = shoot(outDir + "/windows-" + name + ".png") && ok;
    }
    Form1->close();
    vesto::destroyWindows();
    vesto::setMessagePump(nullptr);
    vesto::setSystemClock(nullptr);
    return ok ? 0 : 1;
}
