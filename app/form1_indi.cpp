// A camera behind an INDI server as the window's current camera: the
// Camera menu's "INDI Camera…" dialog hands over an open session, and from
// then on Preview, Focus, Capture, STOP and the plans drive that camera,
// while the model items stay as they were. Choosing a model, or another
// INDI camera, lets the session go.
#include <QAction>
#include <QRadioButton>
#include <string>

#include "acquisition/exposure_dispatch.h"
#include "app/app_state.h"
#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "app/form1_build.h"
#include "app/form_indi.h"
#include "app/main_settings.h"
#include "app/model_selection.h"
#include "app/windows.h"
#include "automation/form_planer.h"
#include "automation/indi_session.h"
#include "automation/plan_run.h"
#include "automation/temp_form.h"
#include "widgets/numbered_status_bar.h"

using vesto::App;

namespace {

constexpr int kCameraPanel = 0;

}  // namespace

vesto::IndiSession* TForm1::indiSession() const {
    return indi_.get();
}

void TForm1::MIndiCameraClick() {
    if (!indiDialog_) {
        indiDialog_ = new TFormIndi(this);
        indiDialog_->showChoice(
            vesto::readIndiChoice(vesto::IniFile::load(vesto::settingsFilePath())));
        indiDialog_->onOpened = [this](std::unique_ptr<vesto::IndiSession>& session) {
            return useIndiCamera(session);
        };
    }
    indiDialog_->show();
    indiDialog_->raise();
    indiDialog_->activateWindow();
}

std::string TForm1::useIndiCamera(std::unique_ptr<vesto::IndiSession>& session) {
    // The camera now exposing, turning its wheel or running a plan stays
    // until it is done.
    if (App.ExposureBusy || App.WheelWaiting == 1 ||
        (FormPlaner && FormPlaner->PlanStatus() == QLatin1String(vesto::kPlanCapturing)))
        return "The current camera is busy: connect again when its frame, wheel move or plan has "
               "ended";
    // One camera at a time: a ticked model lets its camera go.
    for (QAction* item : modelItems_) {
        if (!item->isChecked()) continue;
        item->setChecked(false);
        modelItemClick(item);
    }
    indi_ = std::move(session);
    const vesto::IndiChoice& choice = indi_->choice();
    const vesto::indi::CameraGeometry& sensor = indi_->geometry();
    vesto::clearSelectedModel(App);
    App.ModelName = choice.camera;
    // No model's image area or overscan belongs to this sensor.
    App.Model = vesto::ModelRecord{};

    const vesto::OfferedBins offered = indi_->camera().offeredBins();
    QRadioButton* const bins[] = {RadioButtonBin11, RadioButtonBin22, RadioButtonBin33,
                                  RadioButtonBin44};
    for (std::size_t bin = 0; bin < offered.size(); ++bin) {
        bins[bin]->setEnabled(offered[bin]);
        if (!offered[bin] && bins[bin]->isChecked()) RadioButtonBin11->setChecked(true);
    }
    const int previewBin = indi_->camera().previewBin();
    vesto::build::resizePreviewBitmap(sensor.width / previewBin, sensor.height / previewBin);
    App.FrameWidth = static_cast<std::uint16_t>(sensor.width);
    App.FrameHeight = static_cast<std::uint16_t>(sensor.height);

    setWindowTitle(QString::fromStdString(App.TitleText + "[" + choice.camera + "] INDI " +
                                          vesto::indi::endpointText(choice.endpoint)));
    StatusBar1->setPanelText(kCameraPanel, QString::fromStdString(choice.camera));
    showWarning(QString());
    for (vesto::CollapsiblePanel* panel : {UIPreview, UIFocus, UICapture, UIHistgram})
        panel->setEnabled(true);
    UIPreview->open();
    // The device regulates itself; a power level is offered only where it takes one.
    if (TempForm) TempForm->RadioButtonManel->setEnabled(indi_->cooler().acceptsPower());
    return {};
}

void TForm1::dropIndiCamera() {
    if (!indi_) return;
    indi_.reset();
    if (TempForm) TempForm->RadioButtonManel->setEnabled(true);
    vesto::clearSelectedModel(App);
    setWindowTitle(QString::fromStdString(App.TitleText));
}

// The current camera takes a frame of `mode`: the INDI camera, or the
// selected model's routine.
bool TForm1::exposeCurrentCamera(vesto::ExposureMode mode) {
    lastExposureFailure_.clear();
    if (!indi_) {
        vesto::dispatchExposure(App.ModelName, mode, *exposureHost_);
        return true;
    }
    const std::string failed = indi_->camera().expose(mode, *exposureHost_);
    if (failed.empty()) return true;
    lastExposureFailure_ = failed;
    showWarning(QString::fromStdString(failed));
    return false;
}

std::string TForm1::moveIndiWheel(std::uint8_t slot) {
    // Without a wheel nothing turns, as for a model without one.
    if (!indi_ || indi_->choice().wheel.empty()) return {};
    const std::string failed = indi_->camera().moveWheel(slot, *wheelHost_);
    if (!failed.empty()) showWarning(QString::fromStdString(failed));
    return failed;
}
