// Opening a mode panel switches the program to that mode: the other panels
// close, the other mode's live loop ends, the mode's own levels and captions
// come back, the frame size becomes the one the model delivers in the mode,
// and the view shows the mode's buffer again.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>

#include "app/app_state.h"
#include "app/collapsible_panel.h"
#include "app/control_captions.h"
#include "app/form1.h"
#include "app/model_table.h"
#include "app/range_slider.h"
#include "display/app_display.h"
#include "widgets/image_view.h"

using vesto::App;
using vesto::ControlKind;

namespace {

void writeCaption(const TForm1& f, QLabel* label, ControlKind kind, const QSlider* bar) {
    label->setText(
        QString::fromStdString(vesto::panelCaption(kind, f.captionLanguage(), bar->value())));
}

// A dash in the frame-size table leaves the size as it is.
void takeFrameSize(vesto::Size16 size) {
    if (!size.known()) return;
    App.FrameWidth = size.width;
    App.FrameHeight = size.height;
}

// While the mode is making a new frame, its buffer still holds the last
// complete one, which is shown at its own size, not at the table's.
bool takeHeldSize(vesto::FrameBufferId id) {
    const vesto::HeldFrame& held = vesto::heldFrame(id);
    if (held.State == vesto::BufferState::Holding || !held.Complete) return false;
    App.FrameWidth = held.Width;
    App.FrameHeight = held.Height;
    return true;
}

void sizeBitmap(cv::Mat& bitmap, int width, int height) {
    bitmap.create(height, width, CV_8UC3);
}

}  // namespace

void TForm1::connectModePanels() {
    connect(UIPreview, &vesto::CollapsiblePanel::opened, this, &TForm1::UIPreviewOpen);
    connect(UIFocus, &vesto::CollapsiblePanel::opened, this, &TForm1::UIFocusOpen);
    connect(UICapture, &vesto::CollapsiblePanel::opened, this, &TForm1::UICaptureOpen);
}

void TForm1::loadModeLevels(std::uint16_t white, std::uint16_t black) {
    const int width = Image2->width();
    LineW->move(white * width / 65536 - 7, LineW->y());
    LineB->move(black * width / 65536 - 7, LineB->y());
    for (int pass = 0; pass < 2; ++pass) {
        AdvRangeSlider1->setRightPosition(white);
        AdvRangeSlider1->setLeftPosition(black);
    }
    TrackBarWPOS->setValue(white);
    TrackBarBPOS->setValue(black);
    vesto::BuildStretchLut(white, black);
}

void TForm1::sizeViewTo(int width, int height) {
    Image1->resize(width, height);
    ScrollBoxChanged();
    TrackBarH->setValue(0);
    TrackBarV->setValue(TrackBarV->maximum());
}

void TForm1::UIPreviewOpen() {
    UIFocus->close();
    UICapture->close();
    App.ModeName = "Preview";
    Zoom1->setEnabled(false);
    PanelFocusAssistant->hide();
    App.LiveFocusOn = 0;
    ButtonLiveFocus->setChecked(false);
    writeCaption(*this, LabelPreviewExp, ControlKind::Exposure, PreviewExpBar);
    loadModeLevels(App.PreviewWPos, App.PreviewBPos);
    if (!takeHeldSize(vesto::FrameBufferId::Preview))
        if (const auto sizes = vesto::frameSizesFor(App.ModelName)) takeFrameSize(sizes->preview);
    sizeViewTo(App.FrameWidth, App.FrameHeight);
    sizeBitmap(App.PreviewBitmap, App.FrameWidth, App.FrameHeight);
    ShowPreviewFrame(App.FrameWidth, App.FrameHeight, 200, 100, App.FocusCenterX, App.FocusCenterY);
    DrawHistogram(App.FrameWidth, App.FrameHeight, vesto::FrameBufferId::Preview);
}

void TForm1::UIFocusOpen() {
    UICapture->close();
    UIPreview->close();
    App.ModeName = "Focus";
    Zoom1->setEnabled(false);
    App.LivePreviewOn = 0;
    ButtonLivePreview->setChecked(false);
    PanelFocusAssistant->show();
    loadModeLevels(App.FocusWPos, App.FocusBPos);
    writeCaption(*this, LabelFocusGain, ControlKind::Gain, FocusGainBar);
    writeCaption(*this, LabelFocusOffset, ControlKind::Offset, FocusOffsetBar);
    writeCaption(*this, LabelFocusExp, ControlKind::Exposure, FocusExpBar);
    if (!takeHeldSize(vesto::FrameBufferId::Focus))
        if (const auto sizes = vesto::frameSizesFor(App.ModelName)) takeFrameSize(sizes->focus);
    // The focus view has its own size, whatever the strip's.
    Image1->resize(800, 200);
    Image1->setPicture(App.FocusBitmap);
    ScrollBoxChanged();
    Image1->move(0, 0);
    sizeBitmap(App.FocusBitmap, 800, 200);
    ShowFocusStrip(App.FrameWidth, App.FrameHeight);
    DrawHistogram(App.FrameWidth, App.FrameHeight, vesto::FrameBufferId::Focus);
}

void TForm1::UICaptureOpen() {
    UIPreview->close();
    UIFocus->close();
    App.ModeName = "Capture";
    Zoom1->setEnabled(true);
    PanelFocusAssistant->hide();
    App.LivePreviewOn = 0;
    App.LiveFocusOn = 0;
    ButtonLiveFocus->setChecked(false);
    loadModeLevels(App.CaptureWPos, App.CaptureBPos);
    writeCaption(*this, LabelCaptureGain, ControlKind::Gain, CaptureGainBar);
    writeCaption(*this, LabelCaptureOffset, ControlKind::Offset, CaptureOffsetBar);
    // A disabled radio button can still be the checked one; its size is used.
    const auto sizes = vesto::frameSizesFor(App.ModelName);
    if (!takeHeldSize(vesto::FrameBufferId::Capture) && sizes) {
        const QRadioButton* const bins[] = {RadioButtonBin11, RadioButtonBin22, RadioButtonBin33,
                                            RadioButtonBin44};
        for (std::size_t bin = 0; bin < 4; ++bin)
            if (bins[bin]->isChecked()) takeFrameSize(sizes->capture[bin]);
    }
    sizeViewTo(App.FrameWidth, App.FrameHeight);
    App.DisplayBitmap.release();
    sizeBitmap(App.DisplayBitmap, App.FrameWidth, App.FrameHeight);
    ShowCaptureFrame(App.FrameWidth, App.FrameHeight);
    DrawHistogram(App.FrameWidth, App.FrameHeight, vesto::FrameBufferId::Capture);
}
