#pragma once
// A picture control: shows a 24-bit picture stretched to its own size, and
// offers a drawing canvas with a pen that remembers its position, as the
// plots draw line by line. Mouse events are passed on as signals.
//
// A large picture can be shown without a copy (sharePicture): the control
// keeps a reference to the picture's pixels and stretches the part in view
// while it paints, by nearest neighbour when enlarging (every pixel stays a
// sharp square) and by area averaging when reducing. Pixels shared with a
// control must not be drawn over while it holds them: draw into new pixels,
// or take them back first (releasePicture).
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

    // Shows an 8-bit picture (3 channels blue-green-red, or 1 grey channel)
    // from its own pixels, which the control and every copy of picture()
    // keep alive; an empty or other image clears the control.
    void sharePicture(const cv::Mat& image);
    // Lets go of shared pixels without repainting, so their owner may draw
    // into them again before it shares the next picture. Copies of picture()
    // taken before still hold them.
    void releasePicture();
    // True while the control holds a picture's pixels without a copy.
    bool sharesPicture() const { return shared_; }

    // The canvas is the picture (made the control's own when it was shared);
    // draw on it, then call refresh().
    QImage& canvas();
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
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QImage reducedPicture(const QRect& from, double sx, double sy) const;

    QImage picture_;
    bool shared_ = false;
    // The last reduction of a shared picture painted, and where it goes.
    QImage reducedPart_;
    QRect reducedRect_;
    QPen pen_{Qt::black, 1};
    QPoint penPos_{0, 0};
};

}  // namespace vesto
