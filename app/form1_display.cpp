// The renderings as the main window shows them: the display library draws
// into the application state's bitmaps; this side sizes Image1, lays the
// viewport out, fills the status bar and hands the pictures to the controls.
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <opencv2/core.hpp>
#include <string>

#include "app/app_state.h"
#include "app/form1.h"
#include "app/range_slider.h"
#include "display/app_display.h"
#include "display/focus_render.h"
#include "display/frame_read.h"
#include "widgets/grid_box.h"
#include "widgets/image_view.h"
#include "widgets/numbered_status_bar.h"

using vesto::App;

namespace {

// The status panel that carries warnings (the FITS writer uses it too).
constexpr int kWarningPanel = 6;

// The rendered part of a bitmap: its top-left width x height.
cv::Mat renderedPart(const cv::Mat& bitmap, int width, int height) {
    return bitmap(cv::Rect(0, 0, std::min(width, bitmap.cols), std::min(height, bitmap.rows)));
}

}  // namespace

// A palette that cannot be read keeps its previous colours; the user is told
// which file failed, in a message box that does not hold up the caller and in
// the warning panel of the status bar.
void TForm1::LoadPalette(const char* file, std::array<std::uint8_t, 256 * 3>& palette) {
    const vesto::PaletteLoad load = vesto::LoadPalette(file, palette);
    if (load.status != vesto::PaletteLoadStatus::Loaded) {
        const QString message = QString::fromStdString(load.message);
        showWarning(message);
        auto* box = new QMessageBox(QMessageBox::Critical, "ERROR", message, QMessageBox::Ok, this);
        box->setObjectName("PaletteErrorBox");
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        return;
    }
    // The bar shows the palette's colours, one column per entry.
    cv::Mat bar(9, 256, CV_8UC3);
    for (int i = 0; i < 256; ++i)
        bar.col(i).setTo(cv::Scalar(palette[static_cast<std::size_t>(i) * 3],
                                    palette[static_cast<std::size_t>(i) * 3 + 1],
                                    palette[static_cast<std::size_t>(i) * 3 + 2]));
    ShowImage(bar, Image7);
}

void TForm1::ShowImage(const cv::Mat& image, vesto::ImageView* control) {
    control->setPicture(image);
}

vesto::CaptureMenuTicks TForm1::captureMenuTicks() const {
    vesto::CaptureMenuTicks ticks;
    ticks.colorCamera = MenuColorCamera->isChecked();
    ticks.noiseAnalyze = NoiseAnalyze1->isChecked();
    ticks.saveImageAreaOnly = MenuSaveImageAreaOnly->isChecked();
    return ticks;
}

void TForm1::showWarning(const QString& text) {
    StatusBar1->setPanelText(kWarningPanel, text);
}

void TForm1::noteView(const vesto::FrameRead& read) {
    if (read.ok()) {
        viewRefusal_.clear();
        if (!viewMessage_.isEmpty() && StatusBar1->panelText(kWarningPanel) == viewMessage_)
            showWarning(QString());
        viewMessage_.clear();
        return;
    }
    // While a download runs the view keeps the last frame's picture.
    if (read.outcome == vesto::FrameReadOutcome::TooLarge) viewRefusal_ = read.reason;
    viewMessage_ = QString::fromStdString(vesto::viewMessage(read));
    showWarning(viewMessage_);
}

// While the Capture frame downloads the view keeps its picture and size; the
// hand-off renders the new frame with whatever zoom and levels were chosen.
std::optional<vesto::HistogramBins> TForm1::ShowCaptureFrame(int width, int height) {
    const vesto::FrameRead check =
        vesto::checkFrameRead(vesto::FrameBufferId::Capture, width, height);
    if (check.outcome == vesto::FrameReadOutcome::Downloading) {
        noteView(check);
        return std::nullopt;
    }
    Image1->resize(static_cast<int>(width * App.ZoomFactor),
                   static_cast<int>(height * App.ZoomFactor));
    ScrollBoxChanged();
    // The view shows DisplayBitmap itself; it lets go, so the frame is drawn
    // into the same pixels, and shows them again stretched to its size.
    Image1->releasePicture();
    vesto::CaptureRenderResult rendered;
    noteView(vesto::RenderCaptureFrame(width, height, captureMenuTicks(), &rendered));
    StatusBar1->setPanelText(0, QString::fromStdString(vesto::frameSizeText(width, height)));
    Image1->sharePicture(renderedPart(App.DisplayBitmap, width, height));
    return rendered.histogram;
}

// The focus window: 800 x 200 of the strip, the part the focus star is in,
// measured by the focus assistant before it is shown.
static void showFocusWindow(TForm1& form, vesto::FocusWindowKind kind, int width, int height) {
    const vesto::FrameRead read = vesto::RenderFocusWindow(kind, width, height);
    if (read.outcome != vesto::FrameReadOutcome::Downloading) {
        if (read.outcome == vesto::FrameReadOutcome::Read) form.FocusAssistant(kind, width, height);
        form.ShowImage(App.FocusBitmap, form.Image1);
    }
    form.noteView(read);
}

void TForm1::ShowFocusStrip(int width, int height) {
    showFocusWindow(*this, vesto::FocusWindowKind::Strip, width, height);
}

void TForm1::ShowFocusRows(int width, int height) {
    showFocusWindow(*this, vesto::FocusWindowKind::Rows, width, height);
}

void TForm1::ShowFocusStripBayer(int width, int height) {
    showFocusWindow(*this, vesto::FocusWindowKind::StripBayer, width, height);
}

// A guide is on while its button shows its on caption.
void TForm1::ShowPreviewFrame(int width, int height, int areaWidth, int areaHeight, int centerX,
                              int centerY) {
    const vesto::FrameRead check =
        vesto::checkFrameRead(vesto::FrameBufferId::Preview, width, height);
    if (check.outcome == vesto::FrameReadOutcome::Downloading) {
        noteView(check);
        return;
    }
    Image1->resize(width, height);
    ScrollBoxChanged();
    vesto::PreviewGuides guides;
    guides.cross = ButtonCross->text() == QString("+");
    guides.grid = ButtonGrid->text() == QString::fromUtf8("\u2593\u2593");
    guides.circles = ButtonCircle->text() == QString::fromUtf8("\u25CE");
    Image1->releasePicture();
    noteView(
        vesto::RenderPreviewFrame(width, height, areaWidth, areaHeight, centerX, centerY, guides));
    Image1->sharePicture(renderedPart(App.PreviewBitmap, width, height));
}

void TForm1::DrawHistogram(int width, int height, vesto::FrameBufferId buffer,
                           const vesto::HistogramBins* counted) {
    const vesto::HistogramShow show = vesto::DrawHistogram(width, height, buffer, counted);
    if (show.read.outcome == vesto::FrameReadOutcome::Downloading) return;
    if (!show.read.ok()) showWarning(QString::fromStdString(vesto::viewMessage(show.read)));
    histogramFrame_ = {true, width, height, buffer};
    ShowImage(show.pictures.strip, Image8);
    if (histogramZoomed_)
        showZoomedHistogram();
    else
        ShowImage(show.pictures.chart, Image2);
    AdvRangeSlider1->update();
}

// Clears a plot: a near-black field in a grey frame, a dim grid of quarters
// across and sixths along, and the pen back at the top left corner.
void TForm1::DrawGridBox(vesto::ImageView* image) {
    vesto::drawGridBox(*image);
}

// The four palette buttons choose the star view's colours.
void TForm1::ButtonLinearClick() {
    LoadPalette(vesto::kLinearPaletteFile.data(), App.StarPalette);
}
void TForm1::ButtonThermalClick() {
    LoadPalette(vesto::kThermalPaletteFile.data(), App.StarPalette);
}
void TForm1::ButtonFalseClick() {
    LoadPalette(vesto::kFalseColorPaletteFile.data(), App.StarPalette);
}
void TForm1::ButtonInvertClick() {
    LoadPalette(vesto::kNegativeFilmPaletteFile.data(), App.StarPalette);
}
