// The left panel bar: the three mode panels, the histogram and the screen view.
#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "app/form1_build.h"
#include "app/panel_bar.h"
#include "widgets/image_view.h"

using vesto::CollapsiblePanel;
using vesto::ImageView;
using vesto::build::bar;
using vesto::build::captioned;
using vesto::build::child;

namespace {

// The eleven automatic stretch methods, by the index the settings file stores.
constexpr const char* kAutoStretchMethods[] = {
    "Noise Floor",  "BackGround Level", "3times BackGround", "10times BackGround",
    "MAX Range",    "OverScan X256",    "OverScan X128",     "OverScan X64",
    "OverScan X32", "OverScan X16",     "OverScan X8",
};

// The panel is created without a parent and handed to the bar, so panels are added in call order.
// The body height is fixed by hand and has to cover the lowest control: in Preview the bottom
// buttons end at 178 + 34 = 212, within 216.
CollapsiblePanel* makePanel(vesto::PanelBar* bar, const char* name, const char* caption,
                            int bodyHeight) {
    auto* panel = new CollapsiblePanel(caption);
    panel->setObjectName(name);
    panel->setBodyHeight(bodyHeight);
    bar->addPanel(panel);
    return panel;
}

// Runs from 0 to 100, so callers set a percentage. The bar is 10 pixels high and spans the 192
// pixel width the panels are laid out for.
QProgressBar* progress(QWidget* parent, const char* name, int y) {
    auto* p = child<QProgressBar>(parent, name, QRect(0, y, 192, 10));
    p->setRange(0, 100);
    p->setValue(0);
    p->setTextVisible(false);
    return p;
}

// Without keyboard focus, a click on the button leaves the focus where it was, for example on a
// slider being moved with the arrow keys. A null hint leaves the button without a tool tip.
QPushButton* button(QWidget* parent, const char* name, const char* caption, const QRect& r,
                    const char* hint = nullptr) {
    auto* b = captioned<QPushButton>(parent, name, caption, r);
    b->setFocusPolicy(Qt::NoFocus);
    if (hint) b->setToolTip(hint);
    return b;
}

QLabel* label(QWidget* parent, const char* name, const char* caption, const QRect& r) {
    return captioned<QLabel>(parent, name, caption, r);
}

}  // namespace

// Needs client_ to exist, as it is the parent of the bar. The exposure edits come last, once the
// three mode panels have their labels and bars.
void TForm1::buildPanelBar() {
    UIGroup = new vesto::PanelBar(client_);
    UIGroup->setObjectName("UIGroup");
    buildPreviewPanel();
    buildFocusPanel();
    buildCapturePanel();
    buildHistogramPanel();
    buildScreenViewPanel();
    buildExposureEdits();
}

// Positions are pixels within the panel body, so moving one row means shifting those below it and
// the body height. The exposure caption is a first text that UIPreviewOpen replaces with one built
// from the bar's value.
void TForm1::buildPreviewPanel() {
    UIPreview = makePanel(UIGroup, "UIPreview", "Preview", 216);
    QWidget* b = UIPreview->body();
    LabelPreviewGain = label(b, "LabelPreviewGain", "Gain", {2, 2, 188, 16});
    PreviewGainBar = bar(b, "PreviewGainBar", 0, 63, 0, {0, 18, 192, 20});
    LabelPreviewOffset = label(b, "LabelPreviewOffset", "Offset", {2, 40, 188, 16});
    PreviewOffsetBar = bar(b, "PreviewOffsetBar", 0, 255, 130, {0, 56, 192, 20});
    LabelPreviewExp = label(b, "LabelPreviewExp", "Exposure", {2, 78, 188, 16});
    PreviewExpBar = bar(b, "PreviewExpBar", 1, 10000, 1, {0, 94, 192, 20});
    // The three guide captions must equal the off captions that toggleGuide compares with. With
    // any other text here, the first click would write the off caption instead of turning the
    // guide on.
    ButtonCross = button(b, "ButtonCross", "Cross", {0, 120, 62, 24});
    ButtonGrid = button(b, "ButtonGrid", "Grid", {65, 120, 62, 24});
    ButtonCircle = button(b, "ButtonCircle", "Circle", {130, 120, 62, 24});
    ProgressBarPreviewTime = progress(b, "ProgressBarPreviewTime", 150);
    ProgressBarPreview = progress(b, "ProgressBarPreview", 163);
    ButtonSnap = button(b, "ButtonSnap", "Preview", {0, 178, 124, 34});
    ButtonLivePreview = button(b, "ButtonLivePreview", "Live", {128, 178, 64, 34});
    // Checkable so that the button can show a running live loop; opening Focus or Capture clears
    // the tick again.
    ButtonLivePreview->setCheckable(true);
}

// Same rows as Preview without guides and progress bars, so the buttons move up and end at 122 +
// 34 = 156 in a body of 160. The exposure bar covers 1 to 3600 here, against 1 to 10000 in
// Preview.
void TForm1::buildFocusPanel() {
    UIFocus = makePanel(UIGroup, "UIFocus", "Focus", 160);
    QWidget* b = UIFocus->body();
    LabelFocusGain = label(b, "LabelFocusGain", "Gain", {2, 2, 188, 16});
    FocusGainBar = bar(b, "FocusGainBar", 0, 63, 0, {0, 18, 192, 20});
    LabelFocusOffset = label(b, "LabelFocusOffset", "Offset", {2, 40, 188, 16});
    FocusOffsetBar = bar(b, "FocusOffsetBar", 0, 255, 130, {0, 56, 192, 20});
    LabelFocusExp = label(b, "LabelFocusExp", "Exposure", {2, 78, 188, 16});
    FocusExpBar = bar(b, "FocusExpBar", 1, 3600, 100, {0, 94, 192, 20});
    ButtonFocus = button(b, "ButtonFocus", "Focus", {0, 122, 124, 34});
    ButtonLiveFocus = button(b, "ButtonLiveFocus", "Live", {128, 122, 64, 34});
    ButtonLiveFocus->setCheckable(true);
}

void TForm1::buildCapturePanel() {
    UICapture = makePanel(UIGroup, "UICapture", "Capture", 250);
    QWidget* b = UICapture->body();
    LabelCaptureGain = label(b, "LabelCaptureGain", "Gain", {2, 2, 188, 16});
    CaptureGainBar = bar(b, "CaptureGainBar", 0, 63, 0, {0, 18, 192, 20});
    LabelCaptureOffset = label(b, "LabelCaptureOffset", "Offset", {2, 40, 188, 16});
    CaptureOffsetBar = bar(b, "CaptureOffsetBar", 0, 255, 130, {0, 56, 192, 20});
    // Narrower than the other labels: it ends at 2 + 150 = 152, which leaves room for the unit
    // button that starts at 156.
    LabelCaptureExp = label(b, "LabelCaptureExp", "Exposure", {2, 78, 150, 16});
    ButtonUnitCapture = button(b, "ButtonUnitCapture", "ms", {156, 76, 36, 18});
    // Starts at 0, not at 1 as in the other two panels; the exposure pop-up likewise offers 0s.
    CaptureExpBar = bar(b, "CaptureExpBar", 0, 3600, 100, {0, 94, 192, 20});
    // A right click on the exposure offers the common exposures.
    for (QWidget* w :
         {static_cast<QWidget*>(LabelCaptureExp), static_cast<QWidget*>(CaptureExpBar)}) {
        w->setToolTip("Right click for fast set");
        // Qt emits customContextMenuRequested under this policy alone; with the default one the
        // right click would not reach the lambda.
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        // The position arrives in the coordinates of the widget clicked, so that same widget has
        // to map it to the screen. PopupMenu1 is read at the click, not now, so the pop-up may be
        // built after this panel.
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& at) { PopupMenu1->popup(w->mapToGlobal(at)); });
    }
    // Radio buttons with the same parent exclude each other without a group. UICaptureOpen takes
    // the frame size from the checked one, by its place in the order 1*1 to 4*4.
    RadioButtonBin11 = captioned<QRadioButton>(b, "RadioButtonBin11", "1*1", {4, 120, 90, 18});
    RadioButtonBin22 = captioned<QRadioButton>(b, "RadioButtonBin22", "2*2 BIN", {98, 120, 94, 18});
    RadioButtonBin33 = captioned<QRadioButton>(b, "RadioButtonBin33", "3*3 BIN", {4, 140, 90, 18});
    RadioButtonBin44 = captioned<QRadioButton>(b, "RadioButtonBin44", "4*4 BIN", {98, 140, 94, 18});
    // One button is checked from the start, so there is a binning to read before the user picks
    // one.
    RadioButtonBin11->setChecked(true);
    CheckBoxSpeed =
        captioned<QCheckBox>(b, "CheckBoxSpeed", "High Speed Readout", {4, 162, 188, 18});
    ProgressBarCaptureTime = progress(b, "ProgressBarCaptureTime", 184);
    ProgressBarCapture = progress(b, "ProgressBarCapture", 197);
    ButtonCapture = button(b, "ButtonCapture", "Capture", {0, 212, 124, 34});
    ButtonStop = button(b, "ButtonStop", "STOP", {128, 212, 64, 34});
}

// The picture, the two markers and the two level bars show the same black and white levels;
// loadModeLevels sets markers and bars together when a mode opens.
void TForm1::buildHistogramPanel() {
    UIHistgram = makePanel(UIGroup, "UIHistgram", "Histogram", 243);
    QWidget* b = UIHistgram->body();
    Image2 = child<ImageView>(b, "Image2", {0, 0, 192, 130});
    // The markers sit under the histogram where their levels fall.
    auto marker = [b](const char* name, const char* caption, int left) {
        // The marker is 14 pixels wide with its letter centred, so its left edge has to lie 7
        // pixels left of the level it marks. Its top at 131 is just below the picture, which is
        // 130 high.
        QLabel* m = captioned<QLabel>(b, name, caption, {left, 131, 14, 14});
        m->setAlignment(Qt::AlignCenter);
        m->setStyleSheet("background: #c8b400; color: #101010; font-weight: bold;");
        return m;
    };
    // A 16-bit level is scaled to the picture's 192 pixels, then moved left by half a marker:
    // 65535 * 192 / 65536 is 191 in whole numbers, giving 184. Level 0 gives -7, so half of that
    // marker lies outside the body. loadModeLevels repeats this formula with the width of Image2,
    // so the two must agree.
    LineW = marker("LineW", "W", 65535 * 192 / 65536 - 7);
    LineB = marker("LineB", "B", 0 * 192 / 65536 - 7);
    // The two ranges are shifted by one: white at its maximum lies above any black level the other
    // bar can give, and black at its minimum lies below any white level.
    TrackBarWPOS = bar(b, "TrackBarWPOS", 1, 65535, 1, {0, 146, 192, 20});
    TrackBarBPOS = bar(b, "TrackBarBPOS", 0, 65534, 0, {0, 167, 192, 20});
    ButtonStretchMinusB =
        button(b, "ButtonStretchMinusB", "<<", {0, 191, 28, 22}, "Black Level Position -");
    ButtonStretchPlusB =
        button(b, "ButtonStretchPlusB", ">>", {30, 191, 28, 22}, "Black Level Position +");
    ButtonStep = button(b, "ButtonStep", "Coarse", {62, 191, 68, 22});
    ButtonStretchMinusW =
        button(b, "ButtonStretchMinusW", "<<", {134, 191, 28, 22}, "White Level Position -");
    ButtonStretchPlusW =
        button(b, "ButtonStretchPlusW", ">>", {164, 191, 28, 22}, "White Level Position +");
    AutoStretchList = child<QComboBox>(b, "AutoStretchList", {0, 217, 128, 22});
    // Added in table order, so the index in the list equals the index in the table: 0 is Noise
    // Floor, 5 is OverScan X256. Sorting the list or inserting a method in the middle would change
    // what a stored index selects.
    for (const char* method : kAutoStretchMethods) AutoStretchList->addItem(method);
    AutoStretchList->setCurrentIndex(0);
    ButtonAutoStretch = button(b, "ButtonAutoStretch", "AUTO", {132, 217, 60, 22});
}

// Image3 has to exist before connectOverlayHandlers, which connects its clicks and turns off its
// scaling. Clicks are handled in this control's own pixels, within 192 by 130.
void TForm1::buildScreenViewPanel() {
    UIScreenView = makePanel(UIGroup, "UIScreenView", "Screen View", 132);
    Image3 = child<ImageView>(UIScreenView->body(), "Image3", {0, 0, 192, 130});
}
