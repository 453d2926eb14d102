// The gain, offset and exposure bars of the three mode panels: their labels
// follow the bars in the interface language, the Preview and Focus bars tell
// a running live loop to resend the record, and the Capture exposure has its
// unit button and a menu of common exposures.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>

#include "app/app_state.h"
#include "app/control_captions.h"
#include "app/form1.h"

using vesto::App;
using vesto::ControlKind;

namespace {

struct BarRow {
    QSlider* TForm1::*bar;
    void (TForm1::*handler)();
};

constexpr BarRow kBars[] = {
    {&TForm1::PreviewGainBar, &TForm1::PreviewGainBarChange},
    {&TForm1::PreviewOffsetBar, &TForm1::PreviewOffsetBarChange},
    {&TForm1::PreviewExpBar, &TForm1::PreviewExpBarChange},
    {&TForm1::FocusGainBar, &TForm1::FocusGainBarChange},
    {&TForm1::FocusOffsetBar, &TForm1::FocusOffsetBarChange},
    {&TForm1::FocusExpBar, &TForm1::FocusExpBarChange},
    {&TForm1::CaptureGainBar, &TForm1::CaptureGainBarChange},
    {&TForm1::CaptureOffsetBar, &TForm1::CaptureOffsetBarChange},
    {&TForm1::CaptureExpBar, &TForm1::CaptureExpBarChange},
};

// The quick Capture exposures, in seconds.
struct QuickRow {
    QAction* TForm1::*item;
    void (TForm1::*handler)();
};

constexpr QuickRow kQuickExposures[] = {
    {&TForm1::N1s1, &TForm1::N1s1Click},       {&TForm1::N5s1, &TForm1::N5s1Click},
    {&TForm1::N10s1, &TForm1::N10s1Click},     {&TForm1::N30s1, &TForm1::N30s1Click},
    {&TForm1::N60s1, &TForm1::N60s1Click},     {&TForm1::N120s1, &TForm1::N120s1Click},
    {&TForm1::N180s1, &TForm1::N180s1Click},   {&TForm1::N240s1, &TForm1::N240s1Click},
    {&TForm1::N300s1, &TForm1::N300s1Click},   {&TForm1::N600s1, &TForm1::N600s1Click},
    {&TForm1::N15min1, &TForm1::N15min1Click}, {&TForm1::N30min1, &TForm1::N30min1Click},
    {&TForm1::N0s1, &TForm1::N0s1Click},
};

void caption(const TForm1& f, QLabel* label, ControlKind kind, const QSlider* bar) {
    label->setText(
        QString::fromStdString(vesto::barCaption(kind, f.captionLanguage(), bar->value())));
}

}  // namespace

void TForm1::connectControlHandlers() {
    for (const BarRow& row : kBars)
        connect(this->*row.bar, &QSlider::valueChanged, this, row.handler);
    for (const QuickRow& row : kQuickExposures)
        connect(this->*row.item, &QAction::triggered, this, row.handler);
    connect(ButtonUnitCapture, &QPushButton::clicked, this, &TForm1::ButtonUnitCaptureClick);
    connectExposureEdits();
}

void TForm1::PreviewGainBarChange() {
    caption(*this, LabelPreviewGain, ControlKind::Gain, PreviewGainBar);
    App.LiveSettingsChanged = 1;
}
void TForm1::PreviewOffsetBarChange() {
    caption(*this, LabelPreviewOffset, ControlKind::Offset, PreviewOffsetBar);
    App.LiveSettingsChanged = 1;
}
void TForm1::PreviewExpBarChange() {
    caption(*this, LabelPreviewExp, ControlKind::Exposure, PreviewExpBar);
    App.LiveSettingsChanged = 1;
}
void TForm1::FocusGainBarChange() {
    caption(*this, LabelFocusGain, ControlKind::Gain, FocusGainBar);
    App.LiveSettingsChanged = 1;
}
void TForm1::FocusOffsetBarChange() {
    caption(*this, LabelFocusOffset, ControlKind::Offset, FocusOffsetBar);
    App.LiveSettingsChanged = 1;
}
void TForm1::FocusExpBarChange() {
    caption(*this, LabelFocusExp, ControlKind::Exposure, FocusExpBar);
    App.LiveSettingsChanged = 1;
}
// The Capture bars are read when the exposure starts; no live loop follows them.
void TForm1::CaptureGainBarChange() {
    caption(*this, LabelCaptureGain, ControlKind::Gain, CaptureGainBar);
}
void TForm1::CaptureOffsetBarChange() {
    caption(*this, LabelCaptureOffset, ControlKind::Offset, CaptureOffsetBar);
}

void TForm1::CaptureExpBarChange() {
    const std::string unit = ButtonUnitCapture->text().toStdString();
    const int position = CaptureExpBar->value();
    LabelCaptureExp->setText(QString::fromStdString(vesto::captureExposureCaption(position, unit)));
    // A red figure warns of an exposure of more than five minutes.
    const bool isLong = vesto::captureExposureIsLong(position, unit);
    LabelCaptureExp->setStyleSheet(isLong ? "color: #ff0000;" : "color: #008000;");
    LabelCaptureExp->setProperty("fontColor", isLong ? "clRed" : "clGreen");
}

void TForm1::ButtonUnitCaptureClick() {
    ButtonUnitCapture->setText(ButtonUnitCapture->text() == QStringLiteral("ms") ? "s" : "ms");
    CaptureExpBarChange();
}

// The unit becomes seconds first; the bar's change handler rewrites the label
// when the position changes.
void TForm1::quickExposure(int seconds) {
    ButtonUnitCapture->setText("s");
    CaptureExpBar->setValue(seconds);
}

void TForm1::N1s1Click() {
    quickExposure(1);
}
void TForm1::N5s1Click() {
    quickExposure(5);
}
void TForm1::N10s1Click() {
    quickExposure(10);
}
void TForm1::N30s1Click() {
    quickExposure(30);
}
void TForm1::N60s1Click() {
    quickExposure(60);
}
void TForm1::N120s1Click() {
    quickExposure(120);
}
void TForm1::N180s1Click() {
    quickExposure(180);
}
void TForm1::N240s1Click() {
    quickExposure(240);
}
void TForm1::N300s1Click() {
    quickExposure(300);
}
void TForm1::N600s1Click() {
    quickExposure(600);
}
void TForm1::N15min1Click() {
    quickExposure(900);
}
void TForm1::N30min1Click() {
    quickExposure(1800);
}
void TForm1::N0s1Click() {
    quickExposure(0);
}
