// The Zoom menu: each entry sets the Capture rendering's scale and renders
// the frame again; the viewport follows the new picture size.
#include <QAction>
#include <QFrame>
#include <algorithm>

#include "app/app_state.h"
#include "app/form1.h"

using vesto::App;

void TForm1::connectZoomHandlers() {
    const std::pair<QAction*, double> fixed[] = {
        {N111, 1.0}, {N121, 0.75}, {N141, 0.5}, {N025X1, 0.25}, {N15X1, 1.5}, {N2X1, 2.0},
    };
    for (const auto& [item, factor] : fixed)
        connect(item, &QAction::triggered, this, [this, factor = factor] { setZoom(factor); });
    connect(FitWindow1, &QAction::triggered, this, &TForm1::FitWindow1Click);
}

void TForm1::setZoom(double factor) {
    App.ZoomFactor = factor;
    ShowCaptureFrame(App.FrameWidth, App.FrameHeight);
}

// The whole frame in the viewport: the smaller of the two ratios.
void TForm1::FitWindow1Click() {
    const double byHeight = static_cast<double>(Panel1->height()) / App.FrameHeight;
    const double byWidth = static_cast<double>(Panel1->width()) / App.FrameWidth;
    setZoom(std::min(byHeight, byWidth));
}

// The window's new size lays the viewport out again.
void TForm1::FormCanResize() {
    ScrollBoxChanged();
}
