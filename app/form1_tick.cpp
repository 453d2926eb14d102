// The supervisor tick as the main window hosts it: Timer1 runs the tick
// engine (automation/supervisor_tick.h), which reads and shows the cooler
// through the temperature window, reads the protection box of the advanced
// settings and the planner's status, and clicks STOP.
#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QPen>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include "app/form1.h"
#include "app/windows.h"
#include "automation/form7.h"
#include "automation/form_planer.h"
#include "automation/indi_session.h"
#include "automation/supervisor_tick.h"
#include "automation/temp_form.h"
#include "widgets/image_view.h"
#include "widgets/numbered_status_bar.h"

namespace {

constexpr int kTemperatureStatusPanel = 5;
const QColor kPlotPen(0, 0, 255);

// The tick's view of the windows. Before the temperature window exists the
// cooler steps see its start state.
class Form1TickHost final : public vesto::SupervisorHost {
public:
    explicit Form1TickHost(TForm1& form) : form_(form) {}

    vesto::CoolerMode coolerMode() override {
        if (TempForm && TempForm->RadioButtonTECOFF->isChecked()) return vesto::CoolerMode::Off;
        if (TempForm && TempForm->RadioButtonAUTO->isChecked()) return vesto::CoolerMode::Auto;
        return vesto::CoolerMode::Manual;
    }
    int drivePosition() override { return TempForm ? TempForm->TrackBarPWM->value() : 128; }
    void setDrivePosition(int position) override {
        if (TempForm) TempForm->TrackBarPWM->setValue(position);
    }
    int driveMaximum() override {
        return TempForm ? TempForm->TrackBarPWM->maximum() : vesto::kFullDrive;
    }
    int targetPosition() override { return TempForm ? TempForm->TrackBarTEMP->value() : 35; }
    void showMainTemperature(const std::string& text) override {
        form_.StatusBar1->setPanelText(kTemperatureStatusPanel, QString::fromStdString(text));
    }
    void showCoolerPanel(int panel, const std::string& text) override {
        if (TempForm) TempForm->StatusBar1->setPanelText(panel, QString::fromStdString(text));
    }
    void plotLineTo(int x, int y) override {
        if (!TempForm) return;
        TempForm->Image1->lineTo({x, y});
        TempForm->Image1->refresh();
    }

    vesto::SelfRegulatingCooler* selfRegulatingCooler() override {
        vesto::IndiSession* indi = form_.indiSession();
        return indi ? &indi->cooler() : nullptr;
    }
    bool tecProtect() override { return Form7 && Form7->CheckBoxTEC->isChecked(); }
    void setDriveMaximum(int maximum) override {
        if (TempForm) TempForm->TrackBarPWM->setMaximum(maximum);
    }
    void clearPlot() override {
        if (!TempForm) return;
        form_.DrawGridBox(TempForm->Image1);
        TempForm->Image1->setPen(QPen(kPlotPen, 1));
    }
    std::string planStatus() override {
        return FormPlaner ? FormPlaner->PlanStatus().toStdString() : std::string();
    }
    void runPlan() override { form_.RunPlan(); }
    // A click as the user's: it does nothing while the button is disabled.
    void clickStop() override { form_.ButtonStop->click(); }

private:
    TForm1& form_;
};

}  // namespace

void TForm1::connectSupervisorTick() {
    tickHost_ = std::make_unique<Form1TickHost>(*this);
    // Queued, because Qt sends a timer no event while its last one is still
    // being handled: this way a tick also comes while another tick pumps
    // messages (a plan runs inside one). A tick that arrives after Timer1
    // was switched off is dropped, as a stopped timer's are.
    connect(
        Timer1, &QTimer::timeout, this,
        [this] {
            if (Timer1->isActive()) Timer1Timer();
        },
        Qt::QueuedConnection);
}

void TForm1::Timer1Timer() {
    vesto::runSupervisorTick(*tickHost_);
    // What the INDI camera's cooler could not do is said once.
    if (vesto::IndiSession* indi = indiSession())
        if (const std::string problem = indi->cooler().takeProblem(); !problem.empty())
            showWarning(QString::fromStdString(problem));
}
