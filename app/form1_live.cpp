// The live buttons of the Preview and Focus panels. A first click starts the
// family's live loop (acquisition/live_loop.h) inside the click, which
// returns when the loop ends; a second click, arriving while the loop waits,
// clears the flag, and the loop ends after its current frame. The panels and
// buttons are restored when the loop returns.
#include <QAction>
#include <QPushButton>

#include "acquisition/live_loop.h"
#include "app/app_state.h"
#include "app/button_pictures.h"
#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "display/app_display.h"

using vesto::App;
using vesto::ExposureMode;

namespace {

// The window's exposure host, with the overscan measurement the live loops
// make after every frame.
class Form1LiveHost final : public vesto::LiveHost {
public:
    explicit Form1LiveHost(vesto::ExposureHost& window) : window_(window) {}

    vesto::RegisterInputs registerInputs(ExposureMode mode) override {
        return window_.registerInputs(mode);
    }
    bool triggerTicked() override { return window_.triggerTicked(); }
    void setTimer1(bool on) override { window_.setTimer1(on); }
    void setStatus(const std::string& text) override { window_.setStatus(text); }
    void setProgress(vesto::ProgressBarId bar, int percent) override {
        window_.setProgress(bar, percent);
    }
    void handOff(const vesto::FrameHandOff& frame) override { window_.handOff(frame); }
    void warn(const std::string& message) override { window_.warn(message); }
    void measureOverscan(ExposureMode mode) override {
        if (mode == ExposureMode::Preview)
            vesto::MeasurePreviewOverscan(vesto::FrameBufferId::Preview, App.FrameWidth,
                                          App.FrameHeight);
        else
            vesto::MeasureFocusOverscan(vesto::FrameBufferId::Focus, App.FrameWidth,
                                        App.FrameHeight);
    }

private:
    vesto::ExposureHost& window_;
};

void enablePanels(TForm1& f, bool capture, bool preview, bool focus) {
    f.UICapture->setEnabled(capture);
    f.UIPreview->setEnabled(preview);
    f.UIFocus->setEnabled(focus);
}

// The panel as a live preview leaves it. The button shows the flag: pressed
// while a loop is still wanted (a model without a live routine keeps it so
// until the next click), released when the loop ended.
void restoreAfterLivePreview(TForm1& f) {
    f.SaveImage1->setEnabled(true);
    vesto::setButtonPicture(f.ButtonSnap, vesto::kPictureUp);
    vesto::setButtonPicture(f.ButtonLivePreview, vesto::kPictureUp);
    f.ButtonSnap->setEnabled(true);
    f.GoFocusCenter1->setEnabled(true);
    enablePanels(f, true, true, true);
    f.ButtonLivePreview->setChecked(App.LivePreviewOn == 1);
}

void restoreAfterLiveFocus(TForm1& f) {
    f.SaveImage1->setEnabled(false);
    f.ButtonFocus->setEnabled(true);
    vesto::setButtonPicture(f.ButtonLiveFocus, vesto::kPictureUp);
    enablePanels(f, true, true, true);
    f.ButtonLiveFocus->setChecked(App.LiveFocusOn == 1);
}

}  // namespace

void TForm1::connectLiveHandlers() {
    connect(ButtonLivePreview, &QPushButton::clicked, this, &TForm1::ButtonLivePreviewClick);
    connect(ButtonLiveFocus, &QPushButton::clicked, this, &TForm1::ButtonLiveFocusClick);
}

void TForm1::ButtonLivePreviewClick() {
    App.LivePreviewOn = App.LivePreviewOn == 1 ? 0 : 1;
    ButtonLivePreview->setChecked(App.LivePreviewOn == 1);
    vesto::setButtonPicture(ButtonSnap, vesto::kPictureDisable);
    vesto::setButtonPicture(ButtonLivePreview, vesto::kPictureWork);
    ButtonSnap->setEnabled(false);
    GoFocusCenter1->setEnabled(false);
    enablePanels(*this, false, true, false);
    // The click that ends a running loop stops here; the loop sees the flag
    // after its frame and returns into the click that started it.
    if (App.ExposureBusy) return;
    if (App.LivePreviewOn == 0) {
        // Nothing runs to restore the panel (the model has no live routine):
        // the click does it, so Capture and Focus stay within reach.
        restoreAfterLivePreview(*this);
        return;
    }

    App.ExposureBusy = 1;
    Form1LiveHost host(*exposureHost_);
    if (indiSession())
        runIndiLive(ExposureMode::Preview, App.LivePreviewOn);
    else
        vesto::dispatchLive(App.ModelName, ExposureMode::LivePreview, host);
    restoreAfterLivePreview(*this);
    App.ExposureBusy = 0;
}

void TForm1::ButtonLiveFocusClick() {
    App.LiveFocusOn = App.LiveFocusOn == 1 ? 0 : 1;
    ButtonLiveFocus->setChecked(App.LiveFocusOn == 1);
    vesto::setButtonPicture(ButtonLiveFocus, vesto::kPictureWork);
    ButtonFocus->setEnabled(false);
    enablePanels(*this, false, false, true);
    if (App.ExposureBusy) return;
    if (App.LiveFocusOn == 0) {
        restoreAfterLiveFocus(*this);
        return;
    }

    App.ExposureBusy = 1;
    Form1LiveHost host(*exposureHost_);
    if (indiSession())
        runIndiLive(ExposureMode::Focus, App.LiveFocusOn);
    else
        vesto::dispatchLive(App.ModelName, ExposureMode::LiveFocus, host);
    App.ExposureBusy = 0;
    restoreAfterLiveFocus(*this);
}

// An INDI camera has no live readout of its own: the loop takes single
// frames of the mode until its button is clicked again or a frame fails.
void TForm1::runIndiLive(ExposureMode mode, const std::uint8_t& on) {
    while (on == 1 && indiSession())
        if (!exposeCurrentCamera(mode)) return;
}

void TForm1::endLiveLoops() {
    App.LivePreviewOn = 0;
    App.LiveFocusOn = 0;
}
