#include "widgets/image_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

#include "display/area_resize.h"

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

namespace {

// The pixels a shared picture keeps alive: a reference to the Mat, dropped
// when the last image over them goes.
void releaseMat(void* mat) {
    delete static_cast<cv::Mat*>(mat);
}

bool isPicture(const cv::Mat& image) {
    return !image.empty() && image.depth() == CV_8U &&
           (image.channels() == 3 || image.channels() == 1);
}

}  // namespace

void ImageView::setPicture(const cv::Mat& image) {
    shared_ = false;
    reducedPart_ = QImage();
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
    shared_ = false;
    reducedPart_ = QImage();
    picture_ = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
    refresh();
}

void ImageView::sharePicture(const cv::Mat& image) {
    if (!isPicture(image)) {
        setPicture(image);
        return;
    }
    const auto format = image.channels() == 3 ? QImage::Format_BGR888 : QImage::Format_Grayscale8;
    // Read-only pixels: drawing on the canvas makes the control its own copy first.
    const auto* pixels = static_cast<const uchar*>(image.data);
    picture_ = QImage(pixels, image.cols, image.rows, static_cast<qsizetype>(image.step), format,
                      releaseMat, new cv::Mat(image));
    shared_ = true;
    reducedPart_ = QImage();
    setPixmap(QPixmap());
    update();
}

void ImageView::releasePicture() {
    if (!shared_) return;
    picture_ = QImage();
    reducedPart_ = QImage();
    shared_ = false;
}

// A shared picture is stretched to the control as it is painted, only the
// part the paint covers.
void ImageView::paintEvent(QPaintEvent* event) {
    if (!shared_) {
        QLabel::paintEvent(event);
        return;
    }
    const QRect target = contentsRect();
    const QRect part = event->rect() & target;
    if (part.isEmpty() || picture_.isNull() || target.isEmpty()) return;
    QPainter p(this);
    if (target.size() == picture_.size()) {
        p.drawImage(part.topLeft(), picture_, part.translated(-target.topLeft()));
        return;
    }
    const double sx = static_cast<double>(picture_.width()) / target.width();
    const double sy = static_cast<double>(picture_.height()) / target.height();
    if (sx <= 1.0 && sy <= 1.0) {
        // Enlarged: each picture pixel becomes a sharp block.
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.setClipRect(part);
        p.drawImage(QRectF(target), picture_, QRectF(picture_.rect()));
        return;
    }
    // Reduced: the area of the picture under the part in view, averaged once
    // and kept while the picture, the size and the part in view stay.
    const QRect inView = visibleRegion().boundingRect() & target;
    if (reducedPart_.isNull() || !reducedRect_.contains(part)) {
        reducedRect_ = inView.united(part);
        reducedPart_ = reducedPicture(reducedRect_.translated(-target.topLeft()), sx, sy);
    }
    if (!reducedPart_.isNull())
        p.drawImage(part.topLeft(), reducedPart_, part.translated(-reducedRect_.topLeft()));
}

// The part `from` (control pixels, from the picture's top left) of the
// picture reduced by sx x sy to the control, by area averaging.
QImage ImageView::reducedPicture(const QRect& from, double sx, double sy) const {
    const int x0 = static_cast<int>(from.left() * sx), y0 = static_cast<int>(from.top() * sy);
    const int x1 = std::min(picture_.width(), static_cast<int>(std::ceil((from.right() + 1) * sx)));
    const int y1 =
        std::min(picture_.height(), static_cast<int>(std::ceil((from.bottom() + 1) * sy)));
    if (x1 <= x0 || y1 <= y0) return {};
    const int type = picture_.format() == QImage::Format_BGR888 ? CV_8UC3 : CV_8UC1;
    const cv::Mat whole(picture_.height(), picture_.width(), type,
                        const_cast<uchar*>(picture_.constBits()),
                        static_cast<std::size_t>(picture_.bytesPerLine()));
    cv::Mat reduced;
    resizeArea(whole(cv::Range(y0, y1), cv::Range(x0, x1)), reduced,
               cv::Size(from.width(), from.height()));
    // The image keeps the reduction's pixels alive.
    return QImage(static_cast<const uchar*>(reduced.data), reduced.cols, reduced.rows,
                  static_cast<qsizetype>(reduced.step), picture_.format(), releaseMat,
                  new cv::Mat(reduced));
}

void ImageView::resizeEvent(QResizeEvent* event) {
    reducedPart_ = QImage();
    QLabel::resizeEvent(event);
}

void ImageView::resetCanvas(const QColor& fill) {
    shared_ = false;
    picture_ = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    picture_.fill(fill);
    refresh();
}

QImage& ImageView::canvas() {
    if (shared_) {
        picture_ = picture_.convertToFormat(QImage::Format_RGB32);
        shared_ = false;
    }
    return picture_;
}

void ImageView::refresh() {
    if (shared_) {
        update();
        return;
    }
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
