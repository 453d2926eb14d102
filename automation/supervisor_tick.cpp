/*
 * Runs one timer tick by walking a table of rows, each naming a step and the conditions for it:
 * the tick phase, the planner's status and whether the camera answers. A row whose condition fails
 * is skipped, whereas the model gate ends the whole tick. The first row flips App.TickPhase, which
 * decides whether the later rows read the cooler or drive it, so the order of the rows matters. A
 * separate function takes a reading outside the tick, through a host that displays nothing.
 */
#include "automation/supervisor_tick.h"

#include <algorithm>

#include "app/app_state.h"
#include "driver/camera_driver.h"

namespace vesto {
namespace {

using S = TickStep;
using P = TickPhaseRule;

// The phase is read anew for each row. A tick that begins with phase 0 is flipped to 1 by its
// first row and so reads the cooler; the next flips it back to 0 and drives it.
bool phaseMatches(TickPhaseRule rule) {
    switch (rule) {
        case P::Every:
            return true;
        case P::Reading:
            return App.TickPhase == 1;
        case P::Control:
            return App.TickPhase == 0;
    }
    return false;
}

// Keeps nothing of what a reading shows.
class QuietCoolerHost final : public CoolerHost {
public:
    CoolerMode coolerMode() override { return CoolerMode::Manual; }
    int drivePosition() override { return static_cast<int>(App.TecPower); }
    void setDrivePosition(int) override {}
    int driveMaximum() override { return kFullDrive; }
    int targetPosition() override { return 0; }
    void showMainTemperature(const std::string&) override {}
    // A write to the temperature panel is what readCoolerQuietly takes as the sign that a reading
    // was made; the text itself is dropped.
    void showCoolerPanel(int panel, const std::string&) override {
        if (panel == kTemperaturePanel) read = true;
    }
    void plotLineTo(int, int) override {}
    bool read = false;
};

// Runs in both phases, while the cooler is read in just one, so the column normally moves on by
// two from one reading to the next.
void advancePlot(SupervisorHost& host) {
    App.TempPlotColumn += 1;
    if (App.TempPlotColumn > kPlotLastColumn) {
        App.TempPlotColumn = 0;
        host.clearPlot();
    }
}

}  // namespace

// clang-format off
constexpr std::array<TickStepRow, 8> kTickSteps{{
//   step               ticks        asks camera  plan status
    {S::TogglePhase,    P::Every,    false,       nullptr},
    {S::ModelGate,      P::Every,    false,       nullptr},
    {S::TecProtection,  P::Every,    false,       nullptr},
    {S::AdvancePlot,    P::Every,    false,       nullptr},
    {S::ReadCooler,     P::Reading,  true,        nullptr},
    {S::DriveCooler,    P::Control,  false,       nullptr},
    {S::StartPlan,      P::Every,    false,       kPlanBegin},
    {S::RelayForceStop, P::Every,    false,       kPlanForceStop},
}};
// clang-format on

bool isTickModel(std::string_view modelName) {
    return std::find(TickModels.begin(), TickModels.end(), modelName) != TickModels.end();
}

bool readCoolerQuietly() {
    if (!isTickModel(App.ModelName)) return false;
    if (checkCamera(App.DeviceName ? App.DeviceName : "") != 1) return false;
    QuietCoolerHost host;
    ReadCooler(host);
    return host.read;
}

void runSupervisorTick(SupervisorHost& host) {
    // Fetched once per tick. A row placed after StartPlan should not rely on it, since a whole
    // plan with its nested ticks may have run in between.
    SelfRegulatingCooler* const own = host.selfRegulatingCooler();
    for (const TickStepRow& row : kTickSteps) {
        if (!phaseMatches(row.phase)) continue;
        // The status is asked again at each row, so RelayForceStop judges the text as it stands
        // after runPlan has returned.
        if (row.planStatus && host.planStatus() != row.planStatus) continue;
        // A camera that does not answer costs the tick this row alone; the plan rows further down
        // still get their turn.
        if (row.asksCamera && !own && checkCamera(App.DeviceName ? App.DeviceName : "") != 1)
            continue;
        switch (row.step) {
            case S::TogglePhase:
                App.TickPhase = static_cast<std::uint8_t>(1 - App.TickPhase);
                break;
            case S::ModelGate:
                if (!own && !isTickModel(App.ModelName)) return;
                break;
            case S::TecProtection:
                host.setDriveMaximum(host.tecProtect() ? kProtectedDrive : kFullDrive);
                break;
            case S::AdvancePlot:
                advancePlot(host);
                break;
            case S::ReadCooler:
                if (own)
                    own->read(host);
                else
                    ReadCooler(host);
                break;
            case S::DriveCooler:
                if (own)
                    own->drive(host);
                else
                    DriveCooler(host);
                break;
            case S::StartPlan:
                host.runPlan();
                break;
            case S::RelayForceStop:
                host.clickStop();
                break;
        }
    }
}

}  // namespace vesto
