// The capture plan as the main window runs it: the plan run
// (automation/plan_run.h) inside the supervisor tick that found "Begin",
// clicking this window's Capture button for each frame and saving it as the
// save command does, with the planner's table, status bar and boxes, and a
// journal beside "Script.ini" that a crash leaves for the next start.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>
#include <array>

#include "app/collapsible_panel.h"
#include "app/form1.h"
#include "app/windows.h"
#include "automation/filter_wheel.h"
#include "automation/form_planer.h"
#include "automation/plan_headless.h"
#include "automation/plan_journal.h"
#include "automation/plan_run.h"
#include "files/form_fit_header.h"
#include "files/frame_save.h"
#include "widgets/numbered_status_bar.h"

namespace {

constexpr int kProgressPanel = 1;
constexpr int kFreeSpacePanel = 2;

class Form1PlanHost final : public vesto::PlanHost {
public:
    Form1PlanHost(TForm1& form, vesto::WheelHost& wheel) : form_(form), wheel_(wheel) {}

    std::string planStatus() override {
        return FormPlaner ? FormPlaner->PlanStatus().toStdString() : std::string();
    }
    void setPlanStatus(const std::string& status) override {
        if (FormPlaner) FormPlaner->setPlanStatus(QString::fromStdString(status));
    }
    void openCapturePanel() override {
        form_.UIPreview->close();
        form_.UIFocus->close();
        form_.UICapture->open();
    }
    void setStartEnabled(bool enabled) override {
        if (FormPlaner) FormPlaner->ButtonSTART->setEnabled(enabled);
    }
    void setModePanelsEnabled(bool enabled) override {
        form_.UIPreview->setEnabled(enabled);
        form_.UIFocus->setEnabled(enabled);
        form_.UICapture->setEnabled(enabled);
    }
    void copyHighSpeed() override {
        form_.CheckBoxSpeed->setChecked(FormPlaner && FormPlaner->CheckBoxHighSpeed->isChecked());
    }
    void colourLine(int line, vesto::LineState state) override {
        if (!FormPlaner) return;
        FormPlaner->colourLine(line, state == vesto::LineState::Running ? vesto::kRunningLineColour
                                                                        : vesto::kUsedLineColour);
    }
    void moveWheelAndWait(std::uint8_t slot) override {
        if (form_.indiSession()) {
            // The frames of a line whose filter is not in place would be
            // saved under that filter's name: the plan ends instead.
            const std::string failed = form_.moveIndiWheel(slot);
            if (!failed.empty()) endPlan(failed);
            return;
        }
        vesto::MoveWheel(slot);
        vesto::WaitForWheel(wheel_);
    }
    void setBinning(int bin) override {
        const std::array<QRadioButton*, 4> buttons = {
            form_.RadioButtonBin11, form_.RadioButtonBin22, form_.RadioButtonBin33,
            form_.RadioButtonBin44};
        buttons[static_cast<std::size_t>(bin - 1)]->setChecked(true);
    }
    void setExposure(const std::string& unit, int position) override {
        form_.ButtonUnitCapture->setText(QString::fromStdString(unit));
        form_.CaptureExpBar->setValue(position);
    }
    int exposurePosition() override { return form_.CaptureExpBar->value(); }
    std::string exposureUnit() override { return form_.ButtonUnitCapture->text().toStdString(); }
    void showProgress(const std::string& text) override {
        if (FormPlaner)
            FormPlaner->StatusBar1->setPanelText(kProgressPanel, QString::fromStdString(text));
    }
    void showFreeSpace(const std::string& text) override {
        if (FormPlaner)
            FormPlaner->StatusBar1->setPanelText(kFreeSpacePanel, QString::fromStdString(text));
    }
    std::uint64_t freeBytes() override { return vesto::workingDriveFreeBytes(); }
    // The button's own handler, as a click runs it: the mode panels are
    // disabled while the plan runs, and a disabled button takes no click.
    // The handler enables the panels as it ends; they stay disabled until the
    // plan ends, so no exposure of the user's comes between two frames.
    void pressCapture() override {
        const long long before = form_.captureHandOffs();
        form_.ButtonCaptureClick();
        setModePanelsEnabled(false);
        framed_ = form_.captureHandOffs() > before;
        // A camera that failed (its server gone, say) would fail every frame
        // left: the plan ends after this one.
        if (!form_.lastExposureFailure().empty()) endPlan(form_.lastExposureFailure());
    }
    std::string writeFrame(const std::string& name, long long ordinal) override {
        // A Capture that handed no frame off (stopped, or failed) leaves the
        // buffer with an earlier frame: nothing is written under this name.
        if (!framed_) return {};
        vesto::HeldFrameSave options;
        options.imageAreaOnly = form_.MenuSaveImageAreaOnly->isChecked();
        options.colorCamera = form_.MenuColorCamera->isChecked();
        if (Formfitheader) options.userKeywords = Formfitheader->userKeywords();
        return vesto::writeJournaledFrame(
            journal, name, ordinal, options,
            [this](const std::string& m) { form_.showWarning(QString::fromStdString(m)); });
    }
    void tone(int, int) override { QApplication::beep(); }

    vesto::PlanJournal journal;

private:
    void endPlan(const std::string& why) {
        setPlanStatus(vesto::kPlanForceStop);
        form_.showWarning(QString::fromStdString(why + "; the plan stops"));
    }

    bool framed_ = false;
    TForm1& form_;
    vesto::WheelHost& wheel_;
};

}  // namespace

void TForm1::RunPlan() {
    if (!FormPlaner) return;
    const long long skip = FormPlaner->takeResumeFrames();
    const std::string scriptPath = TFormPlaner::scriptPath();
    const vesto::PlanScript script = vesto::loadPlanScript(vesto::IniFile::load(scriptPath));
    Form1PlanHost host(*this, *wheelHost_);
    for (const std::string& part : vesto::removeStaleFrameParts(script.fileHead))
        showWarning(QStringLiteral("Removed %1, a frame an interrupted plan left unfinished")
                        .arg(QString::fromStdString(part)));
    const std::string journalPath = TFormPlaner::journalPath();
    const vesto::FileOutcome noted =
        skip > 0 ? host.journal.resume(journalPath) : host.journal.start(journalPath, script);
    // Without a journal the plan still runs; it only cannot be resumed.
    if (noted.failed()) showWarning(QString::fromStdString(noted.message));
    vesto::RunPlan(host, script, skip);
    host.journal.finish();
}
