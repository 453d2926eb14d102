/*
 * Maps positions to widget pixels and back, and turns mouse drags into level changes. A press
 * picks the nearer thumb and runs the move handler, which hands the new position to the same
 * setters the program calls, so both ways share one clamp, one repaint and one changed() signal.
 * Painting and hit-testing use the same pixel mapping, so a thumb is grabbed where it is drawn.
 */
#include "app/range_slider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vesto {
namespace {
constexpr int kThumbHalf = 6;
}

RangeSlider::RangeSlider(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(14);
    setMouseTracking(false);
}

QSize RangeSlider::sizeHint() const {
    return {200, 18};
}

void RangeSlider::setLeftPosition(int position) {
    // With right_ at 1000, a request for 5000 is stored as 1000. Pushing on against that limit
    // then changes nothing and emits nothing.
    position = std::clamp(position, minimum_, right_);
    if (position == left_) return;
    left_ = position;
    update();
    emit changed();
}

void RangeSlider::setRightPosition(int position) {
    position = std::clamp(position, left_, maximum_);
    if (position == right_) return;
    right_ = position;
    update();
    emit changed();
}

int RangeSlider::trackLeft() const {
    return kThumbHalf;
}

int RangeSlider::trackRight() const {
    // Keeps the track at least one pixel long, so positionFor does not divide by zero in a very
    // narrow widget.
    return std::max(trackLeft() + 1, width() - 1 - kThumbHalf);
}

int RangeSlider::pixelFor(int position) const {
    const double span = trackRight() - trackLeft();
    return trackLeft() +
           static_cast<int>(std::lround(span * (position - minimum_) / (maximum_ - minimum_)));
}

int RangeSlider::positionFor(int pixel) const {
    const double span = trackRight() - trackLeft();
    // A pointer beyond the track gives an end position. In a widget 200 wide the track runs from 6
    // to 193, so pixel 100 gives 94/187 of the range, position 32943, and one pixel is worth about
    // 350 positions.
    const double t = std::clamp((pixel - trackLeft()) / span, 0.0, 1.0);
    return minimum_ + static_cast<int>(std::lround(t * (maximum_ - minimum_)));
}

void RangeSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const int mid = height() / 2;
    const int xl = pixelFor(left_);
    const int xr = pixelFor(right_);

    p.setPen(Qt::NoPen);
    p.setBrush(pal.color(QPalette::Base));
    p.drawRect(QRect(QPoint(trackLeft(), mid - 2), QPoint(trackRight(), mid + 1)));
    p.setBrush(pal.color(isEnabled() ? QPalette::Highlight : QPalette::Mid));
    p.drawRect(QRect(QPoint(xl, mid - 2), QPoint(xr, mid + 1)));

    // The black thumb is dark, the white one light, as the levels they set.
    auto thumb = [&](int x, const QColor& fill) {
        QPainterPath path;
        path.moveTo(x, 1);
        path.lineTo(x + kThumbHalf, height() / 2);
        path.lineTo(x, height() - 1);
        path.lineTo(x - kThumbHalf, height() / 2);
        path.closeSubpath();
        p.setPen(QPen(pal.color(QPalette::WindowText), 1));
        p.setBrush(fill);
        p.drawPath(path);
    };
    thumb(xl, QColor(40, 40, 40));
    thumb(xr, QColor(170, 170, 170));
}

void RangeSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int x = static_cast<int>(event->position().x());
    const int dl = std::abs(x - pixelFor(left_));
    const int dr = std::abs(x - pixelFor(right_));
    // On a tie the thumb that can move towards the click takes it.
    if (dl < dr || (dl == dr && x < pixelFor(left_)))
        dragging_ = Thumb::Left;
    else
        dragging_ = Thumb::Right;
    // The press itself already moves the chosen thumb to the pointer.
    mouseMoveEvent(event);
}

void RangeSlider::mouseMoveEvent(QMouseEvent* event) {
    const int position = positionFor(static_cast<int>(event->position().x()));
    if (dragging_ == Thumb::Left) setLeftPosition(position);
    if (dragging_ == Thumb::Right) setRightPosition(position);
}

void RangeSlider::mouseReleaseEvent(QMouseEvent* event) {
    // Without a drag begun by a left press here, a release emits nothing.
    if (event->button() != Qt::LeftButton || dragging_ == Thumb::None) return;
    dragging_ = Thumb::None;
    emit mouseReleased();
}

}  // namespace vesto
