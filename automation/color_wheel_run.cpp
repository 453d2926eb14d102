/*
 * Lays out a fixed-size, non-modal window with a label above a progress bar that starts at 0. It
 * has no logic of its own: other code moves the bar through the public pointer.
 */
#include "automation/color_wheel_run.h"

#include <QLabel>
#include <QProgressBar>
#include <Qt>

namespace {
constexpr int kClientWidth = 425;
constexpr int kClientHeight = 77;
constexpr int kBarWidth = 265;
}  // namespace

TColorWheelRun::TColorWheelRun(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ColorWheelRun"));
    setWindowTitle(QStringLiteral("Color Wheel"));
    // CustomizeWindowHint drops the default decorations, so the wanted ones are listed.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);
    setModal(false);

    Label1 = new QLabel(QStringLiteral("Please wait the color wheel running"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 12, kClientWidth - 32, 18);
    Label1->setAlignment(Qt::AlignCenter);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // Centred: (425 - 265) / 2 leaves 80 pixels on either side.
    ProgressBar1->setGeometry((kClientWidth - kBarWidth) / 2, 42, kBarWidth, 17);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
}
