// The mode buttons of the main window: Preview, Capture, Focus and STOP. The
// exposure itself is the shared engine (acquisition/exposure_cycle.h); this
// side guards against a second start, switches the panels and button
// pictures, and lets the engine read the controls and show its progress.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <array>
#include <optional>
#include <string_view>

#include "acquisition/exposure_dispatch.h"
#include "app/app_state.h"
#include "app/button_pictures.h"
#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "app/windows.h"
#include "automation/form7.h"
#include "automation/form_planer.h"
#include "automation/indi_session.h"
#include "display/app_display.h"
#include "driver/camera_driver.h"
#include "platform/clock.h"
#include "widgets/numbered_status_bar.h"

using vesto::App;
using vesto::ExposureMode;

namespace {

// The engine's progress text has a panel to itself: ShowCaptureFrame writes the frame size to
// panel 0 and showWarning uses panel 6, so none of them overwrites another.
constexpr int kStatusPanel = 1;

// Models whose exposure STOP can end.
constexpr std::string_view kStoppableModels[] = {
    "NVX31", "NVX34", "NVX34PRO", "NVX42", "NVX42PRO", "NVX42L", "NVX45", "NVX53", "NVX57", "NVX59",
    "NVX64", "NVX66", "NVX73",    "NVX75", "NVX78",    "KR770",  "NVX79", "VIS5P", "VIS3P",
};

// Compares whole names and minds case: "NVX34PRO" is found through its own entry, not through
// "NVX34". An empty name matches nothing.
bool stoppable(std::string_view model) {
    for (std::string_view name : kStoppableModels)
        if (name == model) return true;
    return false;
}

// A null box counts as unticked, so callers need not test the pointer first.
bool ticked(const QCheckBox* box) {
    return box && box->isChecked();
}

// The exposure engine's view of the main window.
class Form1ExposureHost final : public vesto::ExposureHost {
public:
    // Keeps a reference to the form. The form holds this host in exposureHost_, so the reference
    // stays valid while the host is in use.
    explicit Form1ExposureHost(TForm1& form) : form_(form) {}

    // Reads the controls afresh at each call and stores nothing. While Form7 is null, the readout,
    // clamp, fine tone and motor heating fields keep the defaults of RegisterInputs.
    vesto::RegisterInputs registerInputs(ExposureMode mode) override {
        vesto::RegisterInputs in;
        // The order is fixed by modeBars: gain, offset, exposure.
        const std::array<QSlider*, 3> bars = modeBars(mode);
        in.gainBar = bars[0]->value();
        in.offsetBar = bars[1]->value();
        in.exposureBar = bars[2]->value();
        // The button's caption is itself the stored unit: "s" gives true, any other text gives
        // false.
        in.captureUnitSeconds = form_.ButtonUnitCapture->text() == QStringLiteral("s");
        in.highSpeedReadout = form_.CheckBoxSpeed->isChecked();
        if (Form7) {
            in.slowestReadout = ticked(Form7->CheckBoxSLOW);
            in.signalClamp = ticked(Form7->CheckBoxCLAMP);
            // A caption that is not a number stops the routines that read it.
            bool number = false;
            // toInt returns 0 for text it cannot parse, so the flag is what tells a real "0" from
            // a failure: "12" gives 12, "abc" gives an empty optional.
            const int fineTone = Form7->LableFineTone->text().trimmed().toInt(&number);
            in.fineTone = number ? std::optional<int>(fineTone) : std::nullopt;
            const QRadioButton* levels[] = {Form7->RadioButtonMotorHeating0,
                                            Form7->RadioButtonMotorHeating1,
                                            Form7->RadioButtonMotorHeating2};
            // The position in the array is the value handed on: the second button checked gives 1.
            // With none checked the default stays.
            for (std::uint8_t i = 0; i < 3; ++i)
                if (levels[i]->isChecked()) in.motorHeating = i;
        }
        in.darkFrame = FormPlaner && ticked(FormPlaner->CheckBoxDark);
        return in;
    }

    bool triggerTicked() override { return Form7 && ticked(Form7->CheckBoxTrig); }

    void setTimer1(bool on) override {
        if (on)
            form_.Timer1->start();
        else
            form_.Timer1->stop();
    }

    void setStatus(const std::string& text) override {
        form_.StatusBar1->setPanelText(kStatusPanel, QString::fromStdString(text));
    }

    // The numeric value of the id indexes this array directly and without a range check, so the
    // order here has to follow the order of ProgressBarId.
    void setProgress(vesto::ProgressBarId bar, int percent) override {
        QProgressBar* const bars[] = {form_.ProgressBarPreviewTime, form_.ProgressBarPreview,
                                      form_.ProgressBarCaptureTime, form_.ProgressBarCapture};
        bars[static_cast<int>(bar)]->setValue(percent);
    }

    // Routes a finished frame to the drawing code of its mode. Capture goes through
    // HandOffCaptureFrame; Preview and Focus draw the frame first and then its histogram, without
    // counts prepared beforehand.
    void handOff(const vesto::FrameHandOff& frame) override {
        switch (frame.mode) {
            case ExposureMode::Capture:
                form_.HandOffCaptureFrame(frame.width, frame.height, frame.measuresOverscan);
                return;
            case ExposureMode::Preview:
                form_.ShowPreviewFrame(frame.width, frame.height, 200, 100, App.FocusCenterX,
                                       App.FocusCenterY);
                form_.DrawHistogram(frame.width, frame.height, vesto::FrameBufferId::Preview);
                return;
            case ExposureMode::Focus:
                // Has to come before the rendering, which runs FocusAssistant: that adds to the
                // running means only while focusFrameIsNew_ is set, and then clears it.
                form_.noteNewFocusFrame();
                switch (frame.focusRender) {
                    case vesto::FocusRender::Rows:
                        form_.ShowFocusRows(frame.width, frame.height);
                        break;
                    case vesto::FocusRender::StripBayer:
                        form_.ShowFocusStripBayer(frame.width, frame.height);
                        break;
                    case vesto::FocusRender::Strip:
                        form_.ShowFocusStrip(frame.width, frame.height);
                        break;
                }
                form_.DrawHistogram(frame.width, frame.height, vesto::FrameBufferId::Focus);
                return;
            // The live modes draw nothing through this hand-off.
            case ExposureMode::LivePreview:
            case ExposureMode::LiveFocus:
                return;
        }
    }

    void warn(const std::string& message) override {
        form_.showWarning(QString::fromStdString(message));
    }

private:
    // Each live mode shares the bars of its single-exposure counterpart. Capture leaves the switch
    // and takes the final return, which also serves as the fallback for an unlisted value.
    std::array<QSlider*, 3> modeBars(ExposureMode mode) const {
        switch (mode) {
            case ExposureMode::Preview:
            case ExposureMode::LivePreview:
                return {form_.PreviewGainBar, form_.PreviewOffsetBar, form_.PreviewExpBar};
            case ExposureMode::Focus:
            case ExposureMode::LiveFocus:
                return {form_.FocusGainBar, form_.FocusOffsetBar, form_.FocusExpBar};
            case ExposureMode::Capture:
                break;
        }
        return {form_.CaptureGainBar, form_.CaptureOffsetBar, form_.CaptureExpBar};
    }

    TForm1& form_;
};

void enablePanels(TForm1& f, bool capture, bool preview, bool focus) {
    f.UICapture->setEnabled(capture);
    f.UIPreview->setEnabled(preview);
    f.UIFocus->setEnabled(focus);
}

}  // namespace

// Meant to run once: a second call would connect each button again, and one click would then run
// its handler twice.
void TForm1::connectExposureHandlers() {
    exposureHost_ = std::make_unique<Form1ExposureHost>(*this);
    connect(ButtonSnap, &QPushButton::clicked, this, &TForm1::ButtonSnapClick);
    connect(ButtonCapture, &QPushButton::clicked, this, &TForm1::ButtonCaptureClick);
    connect(ButtonFocus, &QPushButton::clicked, this, &TForm1::ButtonFocusClick);
    connect(ButtonStop, &QPushButton::clicked, this, &TForm1::ButtonStopClick);
    for (QPushButton* b :
         {ButtonSnap, ButtonLivePreview, ButtonFocus, ButtonLiveFocus, ButtonCapture, ButtonStop})
        vesto::setButtonPicture(b, vesto::kPictureUp);
}

// The busy flag and the menu lock change together, so the camera menu is locked for as long as the
// handlers refuse a new start.
void TForm1::setExposureBusy(bool busy) {
    App.ExposureBusy = busy ? 1 : 0;
    lockCameraMenu(busy);
}

// Choosing or unticking a model, or a scan, would send the download to
// another camera, change the frame size or close the exposing camera.
void TForm1::lockCameraMenu(bool lock) {
    // A second lock would record the items as already disabled, and the unlock would then leave
    // them all grey.
    if (lock == cameraMenuLocked_) return;
    // Set before the items change, because enabledChanged runs updateModelHint, which reads this
    // flag to choose its text. Items that were already grey send no signal and keep their hint.
    cameraMenuLocked_ = lock;
    // Slot 0 is the scan item, slots 1 to n are the models, and the slot after them is the INDI
    // item. Slot 1 therefore maps to modelItems_[0], and the array needs two slots more than there
    // are models.
    for (std::size_t i = 0; i < cameraMenuEnabled_.size(); ++i) {
        QAction* item = i == 0                    ? ScanCamera1
                        : i <= modelItems_.size() ? modelItems_[i - 1]
                                                  : MIndiCamera;
        if (lock) {
            cameraMenuEnabled_[i] = item->isEnabled();
            item->setEnabled(false);
        } else {
            // Puts back the recorded state instead of enabling everything, so a model that did not
            // answer the scan stays grey.
            item->setEnabled(cameraMenuEnabled_[i]);
        }
    }
}

// A click refused during an exposure has already changed its button's look. The handler of the
// running exposure calls this at its end to undo that, then clears the flags so that a later
// exposure starts with none pending.
void TForm1::restoreRefusedButtons() {
    if (snapRefused_) {
        ButtonLivePreview->setEnabled(true);
        vesto::setButtonPicture(ButtonSnap, vesto::kPictureUp);
        vesto::setButtonPicture(ButtonLivePreview, vesto::kPictureUp);
    }
    if (focusRefused_) {
        ButtonLiveFocus->setEnabled(true);
        vesto::setButtonPicture(ButtonFocus, vesto::kPictureUp);
    }
    if (captureRefused_) {
        vesto::setButtonPicture(ButtonCapture, vesto::kPictureUp);
        ButtonCapture->setDown(false);
    }
    snapRefused_ = focusRefused_ = captureRefused_ = false;
}

// The look changes before the busy test, so a refused click leaves its marks until the running
// handler restores them. The exposure runs inside this call: everything after exposeCurrentCamera
// waits for it to return.
void TForm1::ButtonSnapClick() {
    enablePanels(*this, false, true, false);
    ButtonLivePreview->setEnabled(false);
    vesto::setButtonPicture(ButtonSnap, vesto::kPictureWork);
    vesto::setButtonPicture(ButtonLivePreview, vesto::kPictureDisable);
    if (App.ExposureBusy) {
        snapRefused_ = true;
        return;
    }

    setExposureBusy(true);
    exposeCurrentCamera(ExposureMode::Preview);
    setExposureBusy(false);

    ButtonLivePreview->setEnabled(true);
    vesto::setButtonPicture(ButtonSnap, vesto::kPictureUp);
    vesto::setButtonPicture(ButtonLivePreview, vesto::kPictureUp);
    vesto::MeasurePreviewOverscan(vesto::FrameBufferId::Preview, App.FrameWidth, App.FrameHeight);
    SaveImage1->setEnabled(true);
    enablePanels(*this, true, true, true);
    restoreRefusedButtons();
}

// A refused click changes only the button picture here, since the panels are switched after the
// busy test. If no binning button is checked, App.BinMode keeps its previous value.
void TForm1::ButtonCaptureClick() {
    vesto::setButtonPicture(ButtonCapture, vesto::kPictureWork);
    if (App.ExposureBusy) {
        captureRefused_ = true;
        return;
    }

    vesto::pumpMessages();
    setExposureBusy(true);
    enablePanels(*this, true, false, false);
    // The last checked button wins, tested from 1x1 up.
    if (RadioButtonBin11->isChecked()) App.BinMode = 1;
    if (RadioButtonBin22->isChecked()) App.BinMode = 2;
    if (RadioButtonBin33->isChecked()) App.BinMode = 3;
    if (RadioButtonBin44->isChecked()) App.BinMode = 4;

    exposeCurrentCamera(ExposureMode::Capture);

    vesto::MeasureOverscanLevel(vesto::FrameBufferId::Capture, App.FrameWidth, App.FrameHeight);
    setExposureBusy(false);
    SaveImage1->setEnabled(true);
    vesto::setButtonPicture(ButtonCapture, vesto::kPictureUp);
    ButtonCapture->setDown(false);
    enablePanels(*this, true, true, true);
    // Started whatever happened before, because STOP may have stopped the timer during the
    // exposure.
    Timer1->start();
    restoreRefusedButtons();
}

// Greys the other two panels even when the click is refused; the running handler enables all three
// when it finishes.
void TForm1::ButtonFocusClick() {
    ButtonLiveFocus->setEnabled(false);
    vesto::setButtonPicture(ButtonFocus, vesto::kPictureWork);
    UICapture->setEnabled(false);
    UIPreview->setEnabled(false);
    if (App.ExposureBusy) {
        focusRefused_ = true;
        return;
    }

    setExposureBusy(true);
    exposeCurrentCamera(ExposureMode::Focus);
    vesto::MeasureFocusOverscan(vesto::FrameBufferId::Focus, App.FrameWidth, App.FrameHeight);
    setExposureBusy(false);

    // Unlike Preview and Capture, a Focus exposure leaves saving disabled, even if an earlier
    // frame had enabled it.
    SaveImage1->setEnabled(false);
    ButtonLiveFocus->setEnabled(true);
    vesto::setButtonPicture(ButtonFocus, vesto::kPictureUp);
    enablePanels(*this, true, true, true);
    restoreRefusedButtons();
}

// Does nothing while idle. An INDI session is asked first and bypasses the model table; otherwise
// a model absent from kStoppableModels lets its exposure run on.
void TForm1::ButtonStopClick() {
    if (!App.ExposureBusy) return;
    // The INDI camera aborts its exposure; the cooler ticks on.
    if (vesto::IndiSession* indi = indiSession()) {
        indi->camera().requestStop();
        return;
    }
    if (!stoppable(App.ModelName)) return;
    Timer1->stop();
    vesto::requestStop();
}

// A Capture frame that has just arrived: rendered (counting its histogram on
// the way), the screen view, the histogram's pictures, the overscan level.
void TForm1::HandOffCaptureFrame(int width, int height, bool measuresOverscan) {
    ++captureHandOffs_;
    // Sized before rendering, because ShowCaptureFrame clips the shown part to this bitmap. Rows
    // come first: a frame 3000 wide and 2000 high needs 2000 rows. With size and type unchanged,
    // create keeps the existing pixels.
    App.DisplayBitmap.create(height, width, CV_8UC3);
    const std::optional<vesto::HistogramBins> counted = ShowCaptureFrame(width, height);
    DrawScreenView(100, 100, 100, 100);
    // The counts are missing when ShowCaptureFrame found the buffer still downloading; a null
    // pointer then says that none are ready.
    DrawHistogram(width, height, vesto::FrameBufferId::Capture, counted ? &*counted : nullptr);
    if (measuresOverscan)
        vesto::MeasureOverscanLevel(vesto::FrameBufferId::Capture, App.FrameWidth, App.FrameHeight);
}
