/*
 * Builds the temperature window: a plot between a drive slider and a target slider, with three
 * mode buttons and a status bar below. The constructor creates the widgets as children of the
 * window, which deletes them along with itself, then connects the sliders and calls FormCreate for
 * the first captions and the plot's grid. After that, each slider change rewrites the caption
 * under that slider. Nothing here talks to a camera; the widgets just hold the chosen values and
 * mode.
 */
#include "automation/temp_form.h"

#include <QColor>
#include <QLabel>
#include <QPen>
#include <QRadioButton>
#include <QSlider>
#include <Qt>

#include "widgets/grid_box.h"
#include "widgets/image_view.h"
#include "widgets/numbered_status_bar.h"

namespace {
constexpr int kClientWidth = 400;
constexpr int kClientHeight = 248;
constexpr int kTargetOffset = 50;  // slider 0-80 stands for -50 .. +30 degrees
}  // namespace

TTempForm::TTempForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("TempForm"));
    setWindowTitle(QStringLiteral("Temperature Control"));
    // The children sit at fixed coordinates and no layout would move them, so the window keeps a
    // single size.
    setFixedSize(kClientWidth, kClientHeight);

    Image1 = new vesto::ImageView(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(40, 8, kPlotWidth, kPlotHeight);

    TrackBarPWM = new QSlider(Qt::Vertical, this);
    TrackBarPWM->setObjectName(QStringLiteral("TrackBarPWM"));
    TrackBarPWM->setGeometry(8, 8, 28, kPlotHeight);
    // If the maximum is lowered later, QSlider brings a higher value down to it and emits
    // valueChanged, so the caption follows.
    TrackBarPWM->setRange(0, 255);
    TrackBarPWM->setValue(128);
    TrackBarPWM->setTickPosition(QSlider::NoTicks);

    TrackBarTEMP = new QSlider(Qt::Vertical, this);
    TrackBarTEMP->setObjectName(QStringLiteral("TrackBarTEMP"));
    TrackBarTEMP->setGeometry(364, 8, 28, kPlotHeight);
    TrackBarTEMP->setRange(0, 80);
    // Shown as 35 - 50 = -15 degrees.
    TrackBarTEMP->setValue(35);
    TrackBarTEMP->setTickPosition(QSlider::TicksBothSides);
    TrackBarTEMP->setTickInterval(5);

    LabelPWM = new QLabel(QStringLiteral("Power"), this);
    LabelPWM->setObjectName(QStringLiteral("LabelPWM"));
    // Wide enough for the language tables' words ("Leistung") under the slider.
    LabelPWM->setGeometry(0, 188, 60, 16);
    LabelPWM->setAlignment(Qt::AlignCenter);

    LabelTEMP = new QLabel(QStringLiteral("Temp"), this);
    LabelTEMP->setObjectName(QStringLiteral("LabelTEMP"));
    LabelTEMP->setGeometry(358, 190, 40, 16);
    LabelTEMP->setAlignment(Qt::AlignCenter);

    // One parent, so the three modes exclude each other.
    RadioButtonTECOFF = new QRadioButton(QStringLiteral("TEC OFF"), this);
    RadioButtonTECOFF->setObjectName(QStringLiteral("RadioButtonTECOFF"));
    RadioButtonTECOFF->setGeometry(48, 204, 100, 20);

    RadioButtonManel = new QRadioButton(QStringLiteral("Manuel"), this);
    RadioButtonManel->setObjectName(QStringLiteral("RadioButtonManel"));
    RadioButtonManel->setGeometry(152, 204, 100, 20);
    // Checked here so that one of the three modes is chosen from the start.
    RadioButtonManel->setChecked(true);

    RadioButtonAUTO = new QRadioButton(QStringLiteral("Auto Control"), this);
    RadioButtonAUTO->setObjectName(QStringLiteral("RadioButtonAUTO"));
    RadioButtonAUTO->setGeometry(256, 204, 110, 20);

    StatusBar1 = new vesto::NumberedStatusBar({50, 50, 50, 50}, this, QStringLiteral("Panel"));
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setGeometry(0, kClientHeight - 20, kClientWidth, 20);

    // Connected after the start values are set, so those setValue calls reach no slot and
    // FormCreate has to call both slots itself.
    connect(TrackBarPWM, &QSlider::valueChanged, this, &TTempForm::TrackBarPWMChange);
    connect(TrackBarTEMP, &QSlider::valueChanged, this, &TTempForm::TrackBarTEMPChange);
    FormCreate();
}

void TTempForm::FormCreate() {
    TrackBarPWMChange();
    TrackBarTEMPChange();
    // The readings draw on this picture whether or not the window is shown.
    vesto::drawGridBox(*Image1);
    // Set after the grid, so that drawing the grid cannot leave another pen in place for the
    // readings.
    Image1->setPen(QPen(QColor(0, 0, 255), 1));
}

void TTempForm::TrackBarPWMChange() {
    // Multiplying first keeps the integer division from losing the value: 128 * 100 / 255 gives
    // 50, whereas 128 / 255 would give 0. The result is truncated, so 254 still shows 99%.
    LabelPWM->setText(QString::number(TrackBarPWM->value() * 100 / 255) + QStringLiteral("%"));
}

void TTempForm::TrackBarTEMPChange() {
    LabelTEMP->setText(QString::number(TrackBarTEMP->value() - kTargetOffset));
}
