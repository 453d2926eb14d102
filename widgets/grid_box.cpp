/*
 * Paints frame and grid into a fresh canvas of the view's current size, then shows it.
 */
#include "widgets/grid_box.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <algorithm>

#include "widgets/image_view.h"

namespace vesto {

void drawGridBox(ImageView& image) {
    const int w = image.width();
    const int h = image.height();
    image.resetCanvas(QColor(10, 10, 10));
    {
        // The painter must end before refresh() copies the canvas into the pixmap.
        QPainter p(&image.canvas());
        p.setPen(QPen(QColor(128, 128, 128), 4));
        p.setBrush(QColor(10, 10, 10));
        p.drawRect(0, 0, w, h);
        p.setPen(QPen(QColor(64, 64, 64), 1));
        // Heights under 4 would give step 0 and loop forever; 103 gives 25, with a fifth line at
        // 100.
        const int dy = std::max(1, h / 4);
        for (int y = 0; y < h; y += dy) p.drawLine(0, y, w, y);
        const int dx = std::max(1, w / 6);
        for (int x = 0; x < w; x += dx) p.drawLine(x, 0, x, h);
    }
    image.moveTo({0, 0});
    image.refresh();
}

}  // namespace vesto
