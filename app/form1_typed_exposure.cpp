// A typed exposure beside each exposure bar: the box shows the bar's
// position in the unit shown and takes a typed value ("45", "45s", "500ms",
// "5min"); the value moves the bar, whose change handler then runs just as
// when the bar is dragged. The Capture box may change the unit the way the
// quick exposure menu does, when only the other unit holds the value.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>

#include "app/exposure_entry.h"
#include "app/form1.h"
#include "widgets/numbered_status_bar.h"
#include "widgets/typed_spin_box.h"

using vesto::ExposureUnit;
using vesto::TypedSpinBox;

namespace {

struct TypedExposureRow {
    TypedSpinBox* TForm1::*edit;
    QSlider* TForm1::*bar;
    QLabel* TForm1::*label;
    const char* name;
    bool capture;  // the unit follows ButtonUnitCapture and may change
};

constexpr TypedExposureRow kTypedExposures[] = {
    {&TForm1::PreviewExpEdit, &TForm1::PreviewExpBar, &TForm1::LabelPreviewExp, "PreviewExpEdit",
     false},
    {&TForm1::FocusExpEdit, &TForm1::FocusExpBar, &TForm1::LabelFocusExp, "FocusExpEdit", false},
    {&TForm1::CaptureExpEdit, &TForm1::CaptureExpBar, &TForm1::LabelCaptureExp, "CaptureExpEdit",
     true},
};

// The box sits at the right end of the label's row, the label shortened to
// leave it room; the Capture row keeps its unit button at the far right.
constexpr int kEditWidth = 72;
constexpr int kEditHeight = 18;
constexpr int kUnitButtonWidth = 36;
constexpr int kWarningPanel = 6;

ExposureUnit captureUnit(const QPushButton* unitButton) {
    return unitButton->text() == QStringLiteral("s") ? ExposureUnit::Seconds
                                                     : ExposureUnit::Milliseconds;
}

}  // namespace

void TForm1::buildExposureEdits() {
    for (const TypedExposureRow& row : kTypedExposures) {
        QLabel* label = this->*row.label;
        QSlider* bar = this->*row.bar;
        auto* edit = new TypedSpinBox(bar->parentWidget());
        edit->setObjectName(row.name);
        edit->setRange(bar->minimum(), bar->maximum());
        edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
        edit->setAlignment(Qt::AlignRight);
        edit->setToolTip(row.capture
                             ? "Type an exposure: a number in the unit shown, or with its unit "
                               "(45s, 500ms, 5min)"
                             : "Type an exposure: milliseconds, or with its unit (2s, 500ms)");
        const int right = bar->x() + bar->width() - (row.capture ? kUnitButtonWidth + 4 : 0);
        edit->setGeometry(right - kEditWidth, label->y() - 2, kEditWidth, kEditHeight);
        label->resize(edit->x() - label->x() - 4, label->height());
        this->*row.edit = edit;
    }
}

void TForm1::connectExposureEdits() {
    for (const TypedExposureRow& row : kTypedExposures) {
        TypedSpinBox* edit = this->*row.edit;
        QSlider* bar = this->*row.bar;
        connect(edit, &TypedSpinBox::textEntered, this,
                [this, index = static_cast<int>(&row - kTypedExposures)](const QString& text) {
                    typedExposure(index, text);
                });
        // The Up and Down keys and the wheel step the bar as a drag does.
        connect(edit, &QSpinBox::valueChanged, bar, &QSlider::setValue);
        connect(bar, &QSlider::valueChanged, this, &TForm1::syncExposureEdits);
    }
    connect(ButtonUnitCapture, &QPushButton::clicked, this, &TForm1::syncExposureEdits);
    for (QAction* quick : PopupMenu1->actions())
        connect(quick, &QAction::triggered, this, &TForm1::syncExposureEdits);
    syncExposureEdits();
}

void TForm1::syncExposureEdits() {
    for (const TypedExposureRow& row : kTypedExposures) {
        TypedSpinBox* edit = this->*row.edit;
        const ExposureUnit unit =
            row.capture ? captureUnit(ButtonUnitCapture) : ExposureUnit::Milliseconds;
        edit->setSuffix(" " + QString::fromUtf8(vesto::exposureUnitCaption(unit).data()));
        edit->showValue((this->*row.bar)->value());
    }
}

// A text no position shows leaves the bar as it is; panel 6 says why until
// an exposure is taken.
void TForm1::typedExposure(int rowIndex, const QString& text) {
    const TypedExposureRow& row = kTypedExposures[rowIndex];
    QSlider* bar = this->*row.bar;
    vesto::ExposureBar accepts;
    accepts.unit = row.capture ? captureUnit(ButtonUnitCapture) : ExposureUnit::Milliseconds;
    accepts.minimum = bar->minimum();
    accepts.maximum = bar->maximum();
    accepts.unitSwitchable = row.capture;
    // The unit shown is part of the box's text; "45 s" reads as typed.
    const vesto::ExposureEntry entry = vesto::readExposureEntry(text.toStdString(), accepts);
    if (entry.outcome != vesto::ExposureEntryOutcome::Position) {
        typedExposureMessage_ = QString::fromStdString(entry.message);
        showWarning(typedExposureMessage_);
        syncExposureEdits();
        return;
    }
    if (!typedExposureMessage_.isEmpty() &&
        StatusBar1->panelText(kWarningPanel) == typedExposureMessage_)
        showWarning(QString());
    typedExposureMessage_.clear();
    if (row.capture && entry.unit != accepts.unit) {
        ButtonUnitCapture->setText(
            QString::fromUtf8(vesto::exposureUnitCaption(entry.unit).data()));
        // With the position unchanged the bar's handler would not run, and
        // the label would keep the old unit.
        if (bar->value() == entry.position) CaptureExpBarChange();
    }
    bar->setValue(entry.position);
    syncExposureEdits();
}
