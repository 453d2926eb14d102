#pragma once
// A picture control: shows a 24-bit picture stretched to its own size, and
// offers a drawing canvas with a pen that remembers its position, as the
// plots draw line by line. Mouse events are passed on as signals.
#include <QImage>
#include <QLabel>
#include <QPen>
#include <opencv2/core.hpp>

namespace vesto {

class ImageView : public QLabel {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);

    // Copies an 8-bit picture (3 channels blue-green-red, or 1 grey channel)
    // into the control; an empty or other image clears it.
    void setPicture(const cv::Mat& image);
    void setPicture(const QImage& image);
    const QImage& picture() const { return picture_; }

    // The canvas is the picture; draw on it, then call refresh().
    QImage& canvas() { return picture_; }
    // Makes a canvas of the control's size, keeping nothing of the old one.
    void resetCanvas(const QColor& fill = Qt::black);
    void refresh();

    void setPen(const QPen& pen) { pen_ = pen; }
    QPen pen() const { return pen_; }
    QPoint penPosition() const { return penPos_; }
    void moveTo(QPoint point) { penPos_ = point; }
    // Draws with the pen from its position to the point, which becomes its position.
    void lineTo(QPoint point);

signals:
    void mousePressed(QPoint position, Qt::MouseButton button);
    void mouseMoved(QPoint position);
    void mouseReleased(QPoint position, Qt::MouseButton button);
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    QPen pen_{Qt::black, 1};
    QPoint penPos_{0, 0};
};

}  // namespace vesto
