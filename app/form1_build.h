#pragma once
// Small helpers for building the main window's controls at fixed places.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QRect>
#include <QSlider>
#include <QString>
#include <QWidget>
#include <opencv2/core.hpp>

#include "app/app_state.h"

namespace vesto::build {

template <class W>
W* child(QWidget* parent, const char* name, const QRect& geometry) {
    auto* w = new W(parent);
    w->setObjectName(name);
    w->setGeometry(geometry);
    return w;
}

template <class W>
W* captioned(QWidget* parent, const char* name, const QString& caption, const QRect& geometry) {
    auto* w = child<W>(parent, name, geometry);
    w->setText(caption);
    return w;
}

inline QSlider* bar(QWidget* parent, const char* name, int minimum, int maximum, int position,
                    const QRect& geometry) {
    auto* s = child<QSlider>(parent, name, geometry);
    s->setOrientation(Qt::Horizontal);
    s->setRange(minimum, maximum);
    s->setValue(position);
    return s;
}

inline QAction* item(QMenu* menu, const char* name, const QString& caption,
                     bool checkable = false) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    a->setCheckable(checkable);
    return a;
}

inline QMenu* submenu(QMenu* parent, const char* name, const QString& caption) {
    QMenu* m = parent->addMenu(caption);
    m->setObjectName(name);
    return m;
}

// The Preview picture at the camera's Preview size. A VCL bitmap given a new
// size keeps its pixel format; ours is 8-bit BGR.
inline void resizePreviewBitmap(int width, int height) {
    cv::Mat& bitmap = App.PreviewBitmap;
    if (bitmap.cols == width && bitmap.rows == height && bitmap.type() == CV_8UC3) return;
    bitmap.create(height, width, CV_8UC3);
    bitmap.setTo(cv::Scalar::all(0));
}

}  // namespace vesto::build
