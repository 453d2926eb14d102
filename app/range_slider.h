#pragma once
// A slider with two thumbs over 0...65535 that shows the black level (left
// thumb) and the white level (right thumb) under the picture. The left
// thumb never passes the right one: a position beyond the other thumb is
// clamped to it, so setting a new pair may need two passes.
#include <QWidget>

namespace vesto {

class RangeSlider : public QWidget {
    Q_OBJECT
public:
    explicit RangeSlider(QWidget* parent = nullptr);

    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    int leftPosition() const { return left_; }
    int rightPosition() const { return right_; }
    void setLeftPosition(int position);
    void setRightPosition(int position);

    // Thumb centre in widget pixels for a position; public for the tests'
    // mouse drags.
    int pixelFor(int position) const;

    QSize sizeHint() const override;

signals:
    // A position changed, by the program or by dragging.
    void changed();
    // The mouse button went up after a press on the slider.
    void mouseReleased();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Thumb { None, Left, Right };
    int positionFor(int pixel) const;
    int trackLeft() const;
    int trackRight() const;

    int minimum_ = 0;
    int maximum_ = 65535;
    int left_ = 0;
    int right_ = 65535;
    Thumb dragging_ = Thumb::None;
};

}  // namespace vesto
