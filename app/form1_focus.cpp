// The focus assistant as the main window shows it: the display library
// measures the star in the focus window; this side draws the two running
// plots on their canvases, writes the figures, shows the magnified star and
// the profile, and keeps the running means of the HFD and the FWHM.
#include <QLabel>
#include <QPainter>
#include <optional>
#include <span>

#include "app/app_state.h"
#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "display/focus_assistant.h"
#include "display/focus_trend.h"
#include "display/star_measure.h"
#include "widgets/image_view.h"

using vesto::App;

namespace {

// The plot pens: the FWHM in red, the peak in blue, both 2 pixels wide.
const QPen kFwhmPen(QColor(255, 0, 0), 2);
const QPen kPeakPen(QColor(0, 0, 255), 2);

QPoint toQt(cv::Point p) {
    return {p.x, p.y};
}

// The FWHM in frame pixels: the magnified view is five to a frame pixel when
// the whole square lay inside the window.
std::optional<double> frameFwhm(const vesto::FocusAssistantView& view) {
    if (!view.widthsMeasured || view.square.width != vesto::kStarSquare ||
        view.square.height != vesto::kStarSquare)
        return std::nullopt;
    return view.fwhm / static_cast<double>(vesto::kStarMagnification);
}

}  // namespace

void TForm1::connectFocusHandlers() {
    focusTrend_ = std::make_unique<vesto::FocusTrend>();
    connect(Image4, &vesto::ImageView::doubleClicked, this, &TForm1::Image4DblClick);
    // The running means start again each time Focus opens.
    connect(UIFocus, &vesto::CollapsiblePanel::opened, this, [this] { focusTrend_->reset(); });
}

void TForm1::FocusAssistant(vesto::FocusWindowKind kind, int width, int height) {
    const vesto::FocusAssistantView view = vesto::FocusAssistant(App.FocusBitmap);

    Image5->lineTo(toQt(view.plot.fwhm));
    Image6->lineTo(toQt(view.plot.peak));
    Label3->setText(QString::number(view.fwhm));
    Label4->setText(QString::number(view.peakIntensity));
    if (view.plot.wrapped) {
        DrawGridBox(Image5);
        DrawGridBox(Image6);
        Image5->setPen(kFwhmPen);
        Image6->setPen(kPeakPen);
    } else {
        Image5->refresh();
        Image6->refresh();
    }

    // Image3's canvas shows the profile through the star in Focus mode.
    cv::Mat profile(std::max(1, Image3->height()), std::max(1, Image3->width()), CV_8UC3);
    vesto::drawStarProfile(profile, App.StarProfile);
    ShowImage(profile, Image3);
    ShowImage(view.star, Image4);

    // The HFD on the frame's own samples, around the same square.
    const vesto::FocusWindowOrigin origin = vesto::focusWindowOrigin(kind, width);
    const vesto::StarHfd hfd = vesto::measureStarHfd(
        std::span<const std::uint8_t>(vesto::FocusBuffer, vesto::kFocusBufferSize), width, height,
        view.square + cv::Point(origin.x, origin.y));
    const std::optional<double> hfdValue =
        hfd.status == vesto::StarMeasureStatus::Measured ? std::optional(hfd.hfd) : std::nullopt;
    const std::optional<double> fwhmValue = frameFwhm(view);

    // Another star, another trend; only new frames count, not a re-rendering.
    const QPoint pick(App.FocusPickX, App.FocusPickY);
    if (pick != trendPick_) {
        focusTrend_->reset();
        trendPick_ = pick;
    }
    if (focusFrameIsNew_) {
        focusTrend_->hfd.add(hfdValue);
        focusTrend_->fwhm.add(fwhmValue);
        focusFrameIsNew_ = false;
    }
    // "HFD 3.42 px" large; under it the HFD's trend, then the FWHM with its own.
    LabelHFD->setText(QString::fromStdString(vesto::focusFigureText("HFD", hfdValue, 2)));
    std::string trend = vesto::focusTrendText(focusTrend_->hfd, 2);
    trend += "\n" + vesto::focusFigureText("FWHM", fwhmValue, 1);
    const std::string fwhmTrend = vesto::focusTrendText(focusTrend_->fwhm, 1);
    if (!fwhmTrend.empty()) trend += "  " + fwhmTrend;
    LabelFocusTrend->setText(QString::fromStdString(trend));
}

void TForm1::showFocusByModel() {
    switch (vesto::focusRenderForModel(App.ModelName)) {
        case vesto::FocusWindowKind::StripBayer:
            ShowFocusStripBayer(App.FrameWidth, App.FrameHeight);
            return;
        case vesto::FocusWindowKind::Rows:
            ShowFocusRows(App.FrameWidth, App.FrameHeight);
            return;
        case vesto::FocusWindowKind::Strip:
            ShowFocusStrip(App.FrameWidth, App.FrameHeight);
            return;
    }
}

// The double click on the star view switches between nearest-neighbour and
// bilinear magnification and shows the frame again at once.
void TForm1::Image4DblClick() {
    App.FocusNearest = App.FocusNearest == 1 ? 0 : 1;
    showFocusByModel();
}
