// Overlays and navigation in the main window: the three guide buttons of the
// Preview panel, the screen view and its click that scrolls the Capture
// picture, clicks on the picture (the focus area in Preview, the star in
// Focus), the pointer read-out and "Go Focus Center".
#include <QAction>
#include <QPushButton>
#include <QScrollBar>

#include "app/app_state.h"
#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "display/focus_render.h"
#include "display/navigation.h"
#include "widgets/image_view.h"
#include "widgets/numbered_status_bar.h"

using vesto::App;

namespace {

// The guide buttons' captions: a guide is drawn while its button shows the on caption.
const QString kCrossOff = QStringLiteral("Cross");
const QString kCrossOn = QStringLiteral("+");
const QString kGridOff = QStringLiteral("Grid");
const QString kGridOn = QString::fromUtf8("\u2593\u2593");
const QString kCircleOff = QStringLiteral("Circle");
const QString kCircleOn = QString::fromUtf8("\u25CE");

}  // namespace

void TForm1::connectOverlayHandlers() {
    connect(ButtonCross, &QPushButton::clicked, this, &TForm1::ButtonCrossClick);
    connect(ButtonGrid, &QPushButton::clicked, this, &TForm1::ButtonGridClick);
    connect(ButtonCircle, &QPushButton::clicked, this, &TForm1::ButtonCircleClick);
    connect(Image1, &vesto::ImageView::mousePressed, this, &TForm1::Image1MouseDown);
    connect(Image1, &vesto::ImageView::mouseMoved, this, &TForm1::Image1MouseMove);
    connect(Image3, &vesto::ImageView::mousePressed, this, &TForm1::Image3MouseDown);
    connect(GoFocusCenter1, &QAction::triggered, this, &TForm1::GoFocusCenter1Click);
    // The screen view shows the thumbnail as it is, not stretched to the control.
    Image3->setScaledContents(false);
}

// A button showing anything but its off caption (the on caption, or a
// translated one) goes back to the off caption.
void TForm1::toggleGuide(QPushButton* button, const QString& off, const QString& on) {
    button->setText(button->text() == off ? on : off);
    ShowPreviewFrame(App.FrameWidth, App.FrameHeight, vesto::kFocusAreaWidth,
                     vesto::kFocusAreaHeight, App.FocusCenterX, App.FocusCenterY);
}

void TForm1::ButtonCrossClick() {
    toggleGuide(ButtonCross, kCrossOff, kCrossOn);
}
void TForm1::ButtonGridClick() {
    toggleGuide(ButtonGrid, kGridOff, kGridOn);
}
void TForm1::ButtonCircleClick() {
    toggleGuide(ButtonCircle, kCircleOff, kCircleOn);
}

void TForm1::DrawScreenView(int rectWidth, int rectHeight, int centerX, int centerY) {
    ShowImage(vesto::screenViewPicture(App.ThumbImage, rectWidth, rectHeight, centerX, centerY),
              Image3);
}

// In Capture mode a click on the screen view marks the part of the picture
// around it and scrolls that part into the viewport.
void TForm1::Image3MouseDown(QPoint at, Qt::MouseButton) {
    if (App.ModeName != "Capture") return;
    const vesto::ScreenViewScroll s = vesto::screenViewScroll(
        {Panel1->width(), Panel1->height()}, {Image1->width(), Image1->height()}, {at.x(), at.y()},
        TrackBarV->maximum());
    DrawScreenView(s.rectWidth, s.rectHeight, at.x(), at.y());
    TrackBarH->setValue(s.horizontal);
    TrackBarV->setValue(s.vertical);
}

// Preview: the focus area moves to the click, kept on the picture. Focus: a
// click inside the 800 x 200 window picks the star; the frame is measured
// again either way. Capture: nothing.
void TForm1::Image1MouseDown(QPoint at, Qt::MouseButton) {
    if (App.FrameWidth == 0) return;
    if (App.ModeName == "Preview") {
        const cv::Point centre =
            vesto::focusCenterForClick({at.x(), at.y()}, App.FrameWidth, App.FrameHeight);
        App.FocusCenterX = static_cast<std::uint16_t>(centre.x);
        App.FocusCenterY = static_cast<std::uint16_t>(centre.y);
        ShowPreviewFrame(App.FrameWidth, App.FrameHeight, vesto::kFocusAreaWidth,
                         vesto::kFocusAreaHeight, App.FocusCenterX, App.FocusCenterY);
    } else if (App.ModeName == "Focus") {
        if (at.x() < vesto::kFocusWindowWidth && at.y() < vesto::kFocusWindowHeight) {
            App.FocusPickX = at.x();
            App.FocusPickY = at.y();
        }
        showFocusByModel();
    }
}

// The pointer's place on the picture; in Capture mode in pixels of the zoomed picture.
void TForm1::Image1MouseMove(QPoint at) {
    StatusBar1->setPanelText(0, QString("X=%1 Y=%2").arg(at.x()).arg(at.y()));
}

// Focus on the band around the focus area chosen in Preview.
void TForm1::GoFocusCenter1Click() {
    UIFocus->open();
}
