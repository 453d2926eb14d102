// The image viewport with its scroll bars, the level strip under it, and the
// focus-assistant panel that covers the viewport in Focus mode.
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "app/form1.h"
#include "app/form1_build.h"
#include "app/panel_bar.h"
#include "app/range_slider.h"
#include "widgets/image_view.h"

using vesto::ImageView;
using vesto::build::captioned;
using vesto::build::child;

namespace {
constexpr int kScrollBarSize = 17;
constexpr int kStripHeight = 12;
constexpr int kSliderHeight = 18;
constexpr int kGap = 2;
}  // namespace

void TForm1::buildViewport() {
    Panel1 = child<QFrame>(client_, "Panel1", {});
    Panel1->setFrameShape(QFrame::Box);
    Panel1->setAutoFillBackground(true);
    Image1 = child<ImageView>(Panel1, "Image1", {0, 0, 1000, 1000});
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Image1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(Image1->mapToGlobal(at)); });
    buildFocusAssistant();

    TrackBarH = child<QScrollBar>(client_, "TrackBarH", {});
    TrackBarH->setOrientation(Qt::Horizontal);
    TrackBarV = child<QScrollBar>(client_, "TrackBarV", {});
    TrackBarV->setOrientation(Qt::Vertical);
    Shape1 = child<QFrame>(client_, "Shape1", {});
    Shape1->setAutoFillBackground(true);
    Shape1->setFrameShape(QFrame::Box);

    Image8 = child<ImageView>(client_, "Image8", {});
    AdvRangeSlider1 = child<vesto::RangeSlider>(client_, "AdvRangeSlider1", {});
}

void TForm1::buildFocusAssistant() {
    PanelFocusAssistant = child<QFrame>(Panel1, "PanelFocusAssistant", {0, 210, 800, 302});
    PanelFocusAssistant->setFrameShape(QFrame::Box);
    PanelFocusAssistant->setAutoFillBackground(true);
    QWidget* p = PanelFocusAssistant;
    LabelFocusAssistant =
        captioned<QLabel>(p, "LabelFocusAssistant", "Focus Assistant", {6, 2, 200, 18});
    Image4 = child<ImageView>(p, "Image4", {6, 22, 200, 200});
    Image7 = child<ImageView>(p, "Image7", {6, 226, 200, 9});
    auto paletteButton = [p](const char* name, const char* caption, int x) {
        auto* b = captioned<QPushButton>(p, name, caption, {x, 240, 49, 24});
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet("padding: 0px;");  // four captions in the star view's width
        return b;
    };
    ButtonLinear = paletteButton("ButtonLinear", "Linear", 6);
    ButtonThermal = paletteButton("ButtonThermal", "Thermal", 56);
    ButtonFalse = paletteButton("ButtonFalse", "False", 106);
    ButtonInvert = paletteButton("ButtonInvert", "Invert", 156);

    LabelFWHM = captioned<QLabel>(p, "LabelFWHM", "FWHM", {216, 2, 200, 18});
    Image5 = child<ImageView>(p, "Image5", {216, 22, 300, 128});
    LabelPeak = captioned<QLabel>(p, "LabelPeak", "Peak Intensity", {216, 152, 200, 18});
    Image6 = child<ImageView>(p, "Image6", {216, 172, 300, 128});
    // The last figures, large, beside their plots.
    auto figure = [p](const char* name, const QColor& colour, int y, int height, int pixels) {
        QLabel* l = captioned<QLabel>(p, name, "0", {526, y, 264, height});
        QFont f = l->font();
        f.setPixelSize(pixels);
        f.setBold(true);
        l->setFont(f);
        l->setStyleSheet(QString("color: %1;").arg(colour.name()));
        return l;
    };
    Label3 = figure("Label3", QColor(128, 0, 0), 22, 72, 60);
    Label4 = figure("Label4", QColor(128, 128, 0), 172, 128, 72);
    // Under the FWHM: what hand focusers read, in frame pixels, with the
    // running means and the best values.
    LabelHFD = figure("LabelHFD", QColor(210, 210, 210), 94, 24, 18);
    LabelHFD->setText("HFD -");
    LabelFocusTrend = figure("LabelFocusTrend", QColor(160, 160, 160), 118, 34, 12);
    LabelFocusTrend->setText("FWHM -");
}

// The left bar spans the client height; the viewport takes the rest, less
// the scroll bars and the level strip. The scroll ranges are the amount by
// which the picture exceeds the viewport; a bar whose picture fits is off.
void TForm1::ScrollBoxChanged() {
    const int width = client_->width();
    const int height = client_->height();
    UIGroup->setGeometry(0, 0, vesto::PanelBar::kWidth, height);

    const int x0 = vesto::PanelBar::kWidth + kGap;
    const int viewWidth = std::max(1, width - x0 - kScrollBarSize);
    const int viewHeight =
        std::max(1, height - kScrollBarSize - kGap - kStripHeight - kSliderHeight - kGap);
    Panel1->setGeometry(x0, 0, viewWidth, viewHeight);
    TrackBarV->setGeometry(x0 + viewWidth, 0, kScrollBarSize, viewHeight);
    TrackBarH->setGeometry(x0, viewHeight, viewWidth, kScrollBarSize);
    Shape1->setGeometry(x0 + viewWidth, viewHeight, kScrollBarSize, kScrollBarSize);
    // The strip spans the slider's track so each colour sits under its level.
    const int stripTop = viewHeight + kScrollBarSize + kGap;
    Image8->setGeometry(x0 + 6, stripTop, std::max(1, viewWidth - 12), kStripHeight);
    AdvRangeSlider1->setGeometry(x0, stripTop + kStripHeight, viewWidth, kSliderHeight);

    const int overX = std::max(0, Image1->width() - viewWidth);
    const int overY = std::max(0, Image1->height() - viewHeight);
    TrackBarH->setRange(0, overX);
    TrackBarH->setPageStep(viewWidth);
    TrackBarH->setEnabled(overX > 0);
    TrackBarV->setRange(0, overY);
    TrackBarV->setPageStep(viewHeight);
    TrackBarV->setEnabled(overY > 0);
    if (overX == 0) TrackBarH->setValue(0);
    if (overY == 0) TrackBarV->setValue(TrackBarV->maximum());
    Image1->move(overX > 0 ? -TrackBarH->value() : 0,
                 overY > 0 ? TrackBarV->value() - TrackBarV->maximum() : 0);
}

void TForm1::TrackBarHChange() {
    if (TrackBarH->isEnabled()) Image1->move(-TrackBarH->value(), Image1->y());
}

// The vertical bar shows the top of the picture at its maximum.
void TForm1::TrackBarVChange() {
    if (TrackBarV->isEnabled())
        Image1->move(Image1->x(), TrackBarV->value() - TrackBarV->maximum());
}
