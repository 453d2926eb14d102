// Screenshots of the mouse navigation and the zoomed histogram on a
// simulated sky, for a person to look at: run it under xvfb-run; it calls
// ImageMagick's `import` on the whole screen. A Capture of a simulated
// NVX42 frame, the exposure typed into its box, is stretched by AUTO; then
//   hist: a right click on the histogram shows the sky between the levels;
//   zoom: two Ctrl+wheel notches over the brightest star zoom 1X -> 2X
//         around it, the star staying under the pointer.
//   xvfb-run -a build/asan/bin/touch_screenshots OUT_DIR
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QThread>
#include <QWheelEvent>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "app/app_state.h"
#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "app/windows.h"
#include "platform/clock.h"
#include "widgets/image_view.h"
#include "widgets/typed_spin_box.h"

namespace {

std::string outDir = ".";
int shots = 0;

// Real time for the X server's expose events and the window's painting,
// whichever clock the exposures run on.
void settle() {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 800) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

void shoot(const char* name) {
    settle();
    const std::string cmd = "import -window root '" + outDir + "/" + name + ".png'";
    if (std::system(cmd.c_str()) == 0) ++shots;
}

void press(QWidget* target, QPoint at, Qt::MouseButton button) {
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(at), QPointF(target->mapToGlobal(at)),
                     button, button, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), QPointF(target->mapToGlobal(at)),
                   button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &up);
}

void ctrlWheel(QWidget* target, QPoint at) {
    QCursor::setPos(target->mapToGlobal(at));
    QWheelEvent notch(QPointF(at), QPointF(target->mapToGlobal(at)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &notch);
}

// The brightest sample of the middle of the Capture frame, away from the
// edges, so the view can be scrolled to put it mid-viewport.
QPoint brightestStar() {
    const vesto::AppState& a = vesto::App;
    QPoint best;
    unsigned top = 0;
    for (int y = a.FrameAreaY + a.FrameAreaHeight / 4; y < a.FrameAreaY + a.FrameAreaHeight * 3 / 4;
         ++y)
        for (int x = a.FrameAreaX + a.FrameAreaWidth / 4;
             x < a.FrameAreaX + a.FrameAreaWidth * 3 / 4; ++x) {
            const std::uint8_t* p = vesto::CaptureBuffer + 2 * (std::size_t(y) * a.FrameWidth + x);
            const unsigned v = p[0] | (unsigned(p[1]) << 8);
            if (v > top) {
                top = v;
                best = {x, y};
            }
        }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc > 1) outDir = argv[1];
    vesto::createWindows();
    Form1->show();
    settle();

    Form1->MNVX42->trigger();
    Form1->RadioButtonBin11->setChecked(true);
    Form1->UICapture->open();
    Form1->CaptureExpEdit->setFocus();
    Form1->CaptureExpEdit->selectAll();
    for (const auto& [key, text] : {std::pair{Qt::Key_5, "5"}, std::pair{Qt::Key_S, "s"}}) {
        QKeyEvent typed(QEvent::KeyPress, key, Qt::NoModifier, QString(text));
        QApplication::sendEvent(Form1->CaptureExpEdit, &typed);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(Form1->CaptureExpEdit, &enter);
    Form1->ButtonCapture->click();
    settle();
    Form1->ButtonAutoStretch->click();

    // The star in the middle of the viewport at 1X.
    Form1->N111->trigger();
    const QPoint star = brightestStar();
    std::printf("star at %d,%d\n", star.x(), star.y());
    Form1->TrackBarH->setValue(star.x() - Form1->Panel1->width() / 2 + 120);
    Form1->TrackBarV->setValue(Form1->TrackBarV->maximum() -
                               (star.y() - Form1->Panel1->height() / 2 + 80));

    press(Form1->Image2, {60, 60}, Qt::RightButton);
    shoot("i18_hist");

    QPoint at = star - Form1->Image1->pos();  // Image1 pixels at 1X
    const QPoint inPanel = star + Form1->Image1->pos();
    for (int notch = 0; notch < 2; ++notch) {
        at = inPanel - Form1->Image1->pos();
        ctrlWheel(Form1->Image1, at);
        settle();
    }
    std::printf("zoom %.2f, star under the pointer at %d,%d of the viewport\n",
                vesto::App.ZoomFactor, inPanel.x(), inPanel.y());
    shoot("i18_zoom");
    Form1->close();
    return shots == 2 ? 0 : 1;
}
