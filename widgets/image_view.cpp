#include "widgets/image_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace vesto {

ImageView::ImageView(QWidget* parent) : QLabel(parent) {
    setScaledContents(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
}

void ImageView::setPicture(const cv::Mat& image) {
    if (image.empty() || image.depth() != CV_8U ||
        (image.channels() != 3 && image.channels() != 1)) {
        picture_ = QImage();
    } else {
        const auto format =
            image.channels() == 3 ? QImage::Format_BGR888 : QImage::Format_Grayscale8;
        const QImage view(image.data, image.cols, image.rows, static_cast<qsizetype>(image.step),
                          format);
        picture_ = view.convertToFormat(QImage::Format_RGB32);
    }
    refresh();
}

void ImageView::setPicture(const QImage& image) {
    picture_ = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
    refresh();
}

void ImageView::resetCanvas(const QColor& fill) {
    picture_ = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    picture_.fill(fill);
    refresh();
}

void ImageView::refresh() {
    setPixmap(picture_.isNull() ? QPixmap() : QPixmap::fromImage(picture_));
}

void ImageView::lineTo(QPoint point) {
    if (!picture_.isNull()) {
        QPainter p(&picture_);
        p.setPen(pen_);
        p.drawLine(penPos_, point);
    }
    penPos_ = point;
}

void ImageView::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(event->position().toPoint(), event->button());
    QLabel::mousePressEvent(event);
}

void ImageView::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved(event->position().toPoint());
    QLabel::mouseMoveEvent(event);
}

void ImageView::mouseReleaseEvent(QMouseEvent* event) {
    emit mouseReleased(event->position().toPoint(), event->button());
    QLabel::mouseReleaseEvent(event);
}

void ImageView::mouseDoubleClickEvent(QMouseEvent* event) {
    emit doubleClicked();
    QLabel::mouseDoubleClickEvent(event);
}

}  // namespace vesto
