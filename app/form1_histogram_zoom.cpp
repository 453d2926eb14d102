// A right click on the histogram picture switches it between the 256
// high-byte bins and the frame's full 16-bit values between the black and
// white levels, where a sky background shows its peak with a width. The
// high-byte bins are still counted with every frame: the density strip and
// the automatic stretch read them whichever picture shows. The zoomed
// picture is off at every start.
#include <QLabel>
#include <QSlider>
#include <QString>

#include "app/form1.h"
#include "display/app_display.h"
#include "display/histogram_zoom.h"
#include "widgets/image_view.h"

void TForm1::connectHistogramZoom() {
    Image2->setToolTip("Right click: the histogram between the black and white levels, or back");
    connect(Image2, &vesto::ImageView::mousePressed, this, [this](QPoint, Qt::MouseButton button) {
        if (button == Qt::RightButton) Image2RightClick();
    });
}

void TForm1::Image2RightClick() {
    histogramZoomed_ = !histogramZoomed_;
    if (histogramZoomed_) {
        showZoomedHistogram();
        return;
    }
    if (histogramFrame_.drawn)
        DrawHistogram(histogramFrame_.width, histogramFrame_.height, histogramFrame_.buffer);
    else
        Image2->setPicture(cv::Mat());
}

// The frame the histogram last counted, between the levels on the two bars
// (the open mode's levels).
void TForm1::showZoomedHistogram() {
    const auto black = static_cast<std::uint16_t>(TrackBarBPOS->value());
    const auto white = static_cast<std::uint16_t>(TrackBarWPOS->value());
    if (!histogramFrame_.drawn) {
        vesto::ZoomedHistogram nothing;
        nothing.black = black;
        nothing.white = white;
        ShowImage(vesto::zoomedHistogramChart(nothing), Image2);
        return;
    }
    const vesto::ZoomedHistogramShow show = vesto::DrawZoomedHistogram(
        histogramFrame_.width, histogramFrame_.height, histogramFrame_.buffer, black, white);
    if (show.read.outcome == vesto::FrameReadOutcome::Downloading) return;
    ShowImage(show.chart, Image2);
}

// The markers under the histogram: where their levels fall, apart when
// close, inside the picture's width.
void TForm1::placeLevelMarkers() {
    const vesto::MarkerLefts lefts = vesto::levelMarkerLefts(
        TrackBarBPOS->value(), TrackBarWPOS->value(), Image2->x(), Image2->width(), LineB->width());
    LineB->move(lefts.black, LineB->y());
    LineW->move(lefts.white, LineW->y());
}
