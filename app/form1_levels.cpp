// The level controls of the Histogram panel and the range slider under the
// picture: they set the open mode's black and white levels, rebuild the
// stretch table and re-render the open mode. Dragging a bar only moves its
// marker; the picture follows when the mouse button goes up.
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <functional>
#include <vector>

#include "app/app_state.h"
#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "app/range_slider.h"
#include "display/app_display.h"
#include "widgets/image_view.h"

using vesto::App;

namespace {

// Runs an action whenever the mouse button goes up over the watched widget,
// after a drag as after a click on the track.
class MouseUpWatch : public QObject {
public:
    MouseUpWatch(QWidget* watched, std::function<void()> action)
        : QObject(watched), action_(std::move(action)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) action_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> action_;
};

enum class Mode { Preview, Focus, Capture };

struct ModeLevels {
    std::uint16_t* white;
    std::uint16_t* black;
};

ModeLevels levelsOf(Mode mode) {
    switch (mode) {
        case Mode::Preview:
            return {&App.PreviewWPos, &App.PreviewBPos};
        case Mode::Focus:
            return {&App.FocusWPos, &App.FocusBPos};
        case Mode::Capture:
            break;
    }
    return {&App.CaptureWPos, &App.CaptureBPos};
}

}  // namespace

// Every open mode panel; with none open, the mode last recorded.
static std::vector<Mode> openModes(const TForm1& form) {
    std::vector<Mode> modes;
    if (form.UIPreview->isOpen()) modes.push_back(Mode::Preview);
    if (form.UIFocus->isOpen()) modes.push_back(Mode::Focus);
    if (form.UICapture->isOpen()) modes.push_back(Mode::Capture);
    if (modes.empty()) {
        if (App.ModeName == "Capture")
            modes.push_back(Mode::Capture);
        else if (App.ModeName == "Focus")
            modes.push_back(Mode::Focus);
        else
            modes.push_back(Mode::Preview);
    }
    return modes;
}

void TForm1::connectLevelHandlers() {
    connect(TrackBarWPOS, &QSlider::valueChanged, this, &TForm1::TrackBarWPOSChange);
    connect(TrackBarBPOS, &QSlider::valueChanged, this, &TForm1::TrackBarBPOSChange);
    new MouseUpWatch(TrackBarWPOS, [this] { TrackBarWPOSMouseUp(); });
    new MouseUpWatch(TrackBarBPOS, [this] { TrackBarBPOSMouseUp(); });
    connect(AdvRangeSlider1, &vesto::RangeSlider::mouseReleased, this,
            &TForm1::AdvRangeSlider1MouseUp);
    connect(ButtonStretchPlusW, &QPushButton::clicked, this, &TForm1::ButtonStretchPlusWClick);
    connect(ButtonStretchMinusW, &QPushButton::clicked, this, &TForm1::ButtonStretchMinusWClick);
    connect(ButtonStretchPlusB, &QPushButton::clicked, this, &TForm1::ButtonStretchPlusBClick);
    connect(ButtonStretchMinusB, &QPushButton::clicked, this, &TForm1::ButtonStretchMinusBClick);
    connect(ButtonStep, &QPushButton::clicked, this, &TForm1::ButtonStepClick);
    connect(ButtonAutoStretch, &QPushButton::clicked, this, &TForm1::ButtonAutoStretchClick);
    // Only a choice by the user acts; loading the stored method does not.
    connect(AutoStretchList, &QComboBox::activated, this, &TForm1::AutoStretchListChange);
    connect(ButtonLinear, &QPushButton::clicked, this, &TForm1::ButtonLinearClick);
    connect(ButtonThermal, &QPushButton::clicked, this, &TForm1::ButtonThermalClick);
    connect(ButtonFalse, &QPushButton::clicked, this, &TForm1::ButtonFalseClick);
    connect(ButtonInvert, &QPushButton::clicked, this, &TForm1::ButtonInvertClick);
    connectZoomHandlers();
    connectHistogramZoom();
}

// A marker sits under the histogram where its level falls.
void TForm1::TrackBarWPOSChange() {
    placeLevelMarkers();
    TrackBarWPOS->update();
}

void TForm1::TrackBarBPOSChange() {
    placeLevelMarkers();
    TrackBarBPOS->update();
}

void TForm1::TrackBarWPOSMouseUp() {
    AdvRangeSlider1->setRightPosition(TrackBarWPOS->value());
    ApplyWhiteLevel();
}

void TForm1::TrackBarBPOSMouseUp() {
    AdvRangeSlider1->setLeftPosition(TrackBarBPOS->value());
    ApplyBlackLevel();
}

void TForm1::AdvRangeSlider1MouseUp() {
    TrackBarWPOS->setValue(AdvRangeSlider1->rightPosition());
    TrackBarBPOS->setValue(AdvRangeSlider1->leftPosition());
    ApplyWhiteLevel();
    ApplyBlackLevel();
}

void TForm1::renderOpenMode() {
    for (Mode mode : openModes(*this)) {
        switch (mode) {
            case Mode::Capture:
                ShowCaptureFrame(App.FrameWidth, App.FrameHeight);
                break;
            case Mode::Preview:
                ShowPreviewFrame(App.FrameWidth, App.FrameHeight, 200, 100, App.FocusCenterX,
                                 App.FocusCenterY);
                break;
            case Mode::Focus:
                // Outside the focus routines the rendering is chosen by model.
                showFocusByModel();
                break;
        }
    }
}

// The thumbs are set as a pair: the left one never passes the right one, so
// the right thumb goes out of the way first.
void TForm1::setSliderThumbs(int black, int white) {
    AdvRangeSlider1->setRightPosition(AdvRangeSlider1->maximum());
    AdvRangeSlider1->setLeftPosition(black);
    AdvRangeSlider1->setRightPosition(white);
    AdvRangeSlider1->update();
}

void TForm1::applyLevels(const vesto::LevelPair& levels, bool storeWhite, bool storeBlack) {
    TrackBarWPOS->setValue(levels.white);
    TrackBarBPOS->setValue(levels.black);
    for (Mode mode : openModes(*this)) {
        const ModeLevels stored = levelsOf(mode);
        if (storeWhite) *stored.white = levels.white;
        if (storeBlack) *stored.black = levels.black;
    }
    vesto::BuildStretchLut(levels.white, levels.black);
    renderOpenMode();
    // The zoomed histogram spans the levels: it follows them.
    if (histogramZoomed_) showZoomedHistogram();
    setSliderThumbs(levels.black, levels.white);
}

// The white bar wins: a black bar at or above it is pushed to white - 1.
void TForm1::ApplyWhiteLevel() {
    const int black = TrackBarBPOS->value();
    const vesto::LevelPair levels = vesto::settleAfterWhiteMove(TrackBarWPOS->value(), black);
    applyLevels(levels, true, levels.black != black);
}

// The black bar wins: a white bar at or below it is pushed to black + 1.
void TForm1::ApplyBlackLevel() {
    const int white = TrackBarWPOS->value();
    const vesto::LevelPair levels = vesto::settleAfterBlackMove(white, TrackBarBPOS->value());
    applyLevels(levels, levels.white != white, true);
}

void TForm1::ButtonStretchPlusWClick() {
    TrackBarWPOS->setValue(TrackBarWPOS->value() + StretchStep);
    ApplyWhiteLevel();
}

void TForm1::ButtonStretchMinusWClick() {
    TrackBarWPOS->setValue(TrackBarWPOS->value() - StretchStep);
    ApplyWhiteLevel();
}

void TForm1::ButtonStretchPlusBClick() {
    TrackBarBPOS->setValue(TrackBarBPOS->value() + StretchStep);
    ApplyBlackLevel();
}

void TForm1::ButtonStretchMinusBClick() {
    TrackBarBPOS->setValue(TrackBarBPOS->value() - StretchStep);
    ApplyBlackLevel();
}

void TForm1::ButtonStepClick() {
    const bool toFine = StretchStep == kCoarseStep;
    StretchStep = toFine ? kFineStep : kCoarseStep;
    const char* minus = toFine ? "<" : "<<";
    const char* plus = toFine ? ">" : ">>";
    ButtonStretchMinusW->setText(minus);
    ButtonStretchMinusB->setText(minus);
    ButtonStretchPlusW->setText(plus);
    ButtonStretchPlusB->setText(plus);
    ButtonStep->setText(toFine ? "Fine" : "Coarse");
}

// With no method chosen the levels stay as they are.
void TForm1::ButtonAutoStretchClick() {
    const vesto::AutoStretchLevels levels = vesto::AutoStretch(AutoStretchList->currentIndex());
    if (levels.outcome != vesto::AutoStretchOutcome::Levels) return;
    TrackBarBPOS->setValue(levels.black);
    TrackBarWPOS->setValue(levels.white);
    ApplyBlackLevel();
    ApplyWhiteLevel();
}

void TForm1::AutoStretchListChange() {
    ButtonAutoStretchClick();
}
