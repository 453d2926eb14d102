// The pictures the main window shows before any frame arrives: the palettes,
// the empty views and the cleared focus plots.
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <opencv2/core.hpp>

#include "app/app_state.h"
#include "app/form1.h"
#include "widgets/image_view.h"
#include "widgets/numbered_status_bar.h"

using vesto::App;

namespace {

// Gives a 24-bit bitmap its size; a bitmap of that size keeps its memory.
void sizeBitmap(cv::Mat& bitmap, int width, int height) {
    bitmap.create(height, width, CV_8UC3);
}

}  // namespace

// The display pipeline fills this in. A palette bar is a bitmap at least
// 256 x 4 pixels in LUTMAP beside the executable; entry i is the colour of
// pixel (i, 3). A missing or short file leaves the palette as it was.
void TForm1::LoadPalette(const char* file, std::array<std::uint8_t, 256 * 3>& palette) {
    const QString path = QCoreApplication::applicationDirPath() + "/LUTMAP/" + file;
    const QImage bar(path);
    if (bar.isNull() || bar.width() < 256 || bar.height() < 4) return;
    Image7->setPicture(bar);
    for (int i = 0; i < 256; ++i) {
        const QRgb c = bar.pixel(i, 3);
        palette[static_cast<std::size_t>(i) * 3 + 0] = static_cast<std::uint8_t>(qBlue(c));
        palette[static_cast<std::size_t>(i) * 3 + 1] = static_cast<std::uint8_t>(qGreen(c));
        palette[static_cast<std::size_t>(i) * 3 + 2] = static_cast<std::uint8_t>(qRed(c));
    }
}

// The display pipeline fills this in; until then the Capture view is black.
void TForm1::ShowCaptureFrame(int width, int height) {
    Image1->resize(static_cast<int>(width * App.ZoomFactor),
                   static_cast<int>(height * App.ZoomFactor));
    ScrollBoxChanged();
    sizeBitmap(App.DisplayBitmap, width, height);
    App.DisplayBitmap.setTo(cv::Scalar::all(0));
    StatusBar1->setPanelText(0, QString("X=%1 Y=%2").arg(width).arg(height));
    Image1->setPicture(App.DisplayBitmap);
}

// The display pipeline fills this in; until then the focus window is black.
void TForm1::ShowFocusStrip(int, int) {
    sizeBitmap(App.FocusBitmap, 800, 200);
    App.FocusBitmap.setTo(cv::Scalar::all(0));
    Image1->setPicture(App.FocusBitmap);
}

// The display pipeline fills this in; until then the Preview view is black.
void TForm1::ShowPreviewFrame(int width, int height, int, int, int, int) {
    Image1->resize(width, height);
    ScrollBoxChanged();
    sizeBitmap(App.PreviewBitmap, width, height);
    App.PreviewBitmap.setTo(cv::Scalar::all(0));
    Image1->setPicture(App.PreviewBitmap);
}

// Clears a plot: a near-black field in a grey frame, a dim grid of quarters
// across and sixths along, and the pen back at the top left corner.
void TForm1::DrawGridBox(vesto::ImageView* image) {
    const int w = image->width();
    const int h = image->height();
    image->resetCanvas(QColor(10, 10, 10));
    {
        QPainter p(&image->canvas());
        p.setPen(QPen(QColor(128, 128, 128), 4));
        p.setBrush(QColor(10, 10, 10));
        p.drawRect(0, 0, w, h);
        p.setPen(QPen(QColor(64, 64, 64), 1));
        const int dy = std::max(1, h / 4);
        for (int y = 0; y < h; y += dy) p.drawLine(0, y, w, y);
        const int dx = std::max(1, w / 6);
        for (int x = 0; x < w; x += dx) p.drawLine(x, 0, x, h);
    }
    image->moveTo({0, 0});
    image->refresh();
}
