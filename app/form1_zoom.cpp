// The Zoom menu: each entry sets the Capture rendering's scale and renders
// the frame again; the viewport follows the new picture size. The mouse
// moves around the picture too: the wheel scrolls (Shift+wheel sideways),
// Ctrl+wheel walks through the menu's factors around the pointer, and the
// middle button drags the picture.
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "app/app_state.h"
#include "app/form1.h"
#include "display/view_zoom.h"
#include "widgets/image_view.h"

using vesto::App;

namespace {

// One wheel notch, in the wheel's eighths of a degree.
constexpr int kNotch = 120;
// Pixels one scrolled line moves the picture.
constexpr int kLinePixels = 20;

}  // namespace

void TForm1::connectZoomHandlers() {
    for (const auto& [item, factor] : zoomEntries())
        connect(item, &QAction::triggered, this, [this, factor = factor] { setZoom(factor); });
    connect(FitWindow1, &QAction::triggered, this, &TForm1::FitWindow1Click);
    // The wheel over the picture or the empty viewport around it.
    Image1->installEventFilter(this);
    Panel1->installEventFilter(this);
}

std::array<std::pair<QAction*, double>, 6> TForm1::zoomEntries() const {
    return {{{N111, 1.0}, {N121, 0.75}, {N141, 0.5}, {N025X1, 0.25}, {N15X1, 1.5}, {N2X1, 2.0}}};
}

void TForm1::setZoom(double factor) {
    App.ZoomFactor = factor;
    ShowCaptureFrame(App.FrameWidth, App.FrameHeight);
}

// The whole frame in the viewport: the smaller of the two ratios.
void TForm1::FitWindow1Click() {
    const double byHeight = static_cast<double>(Panel1->height()) / App.FrameHeight;
    const double byWidth = static_cast<double>(Panel1->width()) / App.FrameWidth;
    setZoom(std::min(byHeight, byWidth));
}

// The window's new size lays the viewport out again.
void TForm1::FormCanResize() {
    ScrollBoxChanged();
}

bool TForm1::viewportMouse(QObject* watched, QEvent* event) {
    if (watched != Image1 && watched != Panel1) return false;
    switch (event->type()) {
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            const QPoint at =
                static_cast<QWidget*>(watched)->mapTo(Panel1, wheel->position().toPoint());
            viewportWheel(at, wheel->angleDelta(), wheel->modifiers());
            return true;
        }
        case QEvent::MouseButtonPress: {
            auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() != Qt::MiddleButton) return false;
            // A middle press drags the picture; it is not a click on it.
            panning_ = true;
            panFrom_ = press->globalPosition().toPoint();
            panBars_ = {TrackBarH->value(), TrackBarV->value()};
            Image1->setCursor(Qt::ClosedHandCursor);
            return true;
        }
        case QEvent::MouseMove: {
            if (!panning_) return false;
            const QPoint moved =
                static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - panFrom_;
            // The picture follows the pointer: right means a smaller
            // horizontal position, down a larger vertical one (its maximum
            // shows the top).
            TrackBarH->setValue(panBars_.x() - moved.x());
            TrackBarV->setValue(panBars_.y() + moved.y());
            return false;  // the pointer read-out follows as well
        }
        case QEvent::MouseButtonRelease: {
            if (!panning_ || static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton)
                return false;
            panning_ = false;
            Image1->unsetCursor();
            return true;
        }
        default:
            return false;
    }
}

void TForm1::viewportWheel(QPoint at, QPoint angleDelta, Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::ControlModifier) {
        // Several small steps of a touchpad make one notch.
        zoomWheelRest_ += angleDelta.y() != 0 ? angleDelta.y() : angleDelta.x();
        while (std::abs(zoomWheelRest_) >= kNotch) {
            const int direction = zoomWheelRest_ > 0 ? 1 : -1;
            zoomWheelRest_ -= direction * kNotch;
            zoomAround(at, direction);
        }
        return;
    }
    QPoint delta = angleDelta;
    if ((modifiers & Qt::ShiftModifier) && delta.x() == 0) delta = QPoint(delta.y(), 0);
    const int linePixels = QApplication::wheelScrollLines() * kLinePixels;
    // Wheel away from the user shows more of the top (the vertical bar's
    // maximum) and, sideways, more of the left.
    TrackBarV->setValue(TrackBarV->value() + delta.y() * linePixels / kNotch);
    TrackBarH->setValue(TrackBarH->value() - delta.x() * linePixels / kNotch);
}

// The next Zoom menu entry is chosen as if clicked; the frame point under
// the pointer stays where it was.
void TForm1::zoomAround(QPoint at, int direction) {
    if (!Zoom1->isEnabled()) return;  // the Capture panel is closed
    const double from = App.ZoomFactor;
    const double to = vesto::nextZoomStep(from, direction);
    QAction* entry = nullptr;
    for (const auto& [item, factor] : zoomEntries())
        if (factor == to) entry = item;
    if (!entry || to == from) return;
    const vesto::ViewPlace place =
        vesto::anchoredPlace(at.x(), at.y(), {Image1->x(), Image1->y()}, from, to, App.FrameWidth,
                             App.FrameHeight, Panel1->width(), Panel1->height());
    entry->trigger();
    const vesto::ScrollPositions bars = vesto::scrollPositionsFor(
        place, Image1->width(), Image1->height(), Panel1->width(), Panel1->height());
    TrackBarH->setValue(bars.horizontal);
    TrackBarV->setValue(bars.vertical);
}
