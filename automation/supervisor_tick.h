#pragma once
// The supervisor tick, the program's only periodic task (Timer1, once a
// second). Each tick walks the step rows below in order: it toggles the
// tick phase, stops for a model outside the tick set, caps the drive slider
// under TEC protection, advances the temperature plot (clearing it after 321
// ticks), reads the cooler on reading ticks when the camera answers, drives
// it on control ticks, starts a plan the planner marked "Begin" and passes a
// Force STOP on to the main window's STOP button.
//
// A plan runs inside the tick that started it, and its waits pump messages,
// so ticks come nested inside that one; each nested tick walks the rows as
// usual. The window and the command line host the tick; the engine reads and
// writes the application state and talks to the camera through the driver.
//
// A camera that regulates its own cooler (one behind an INDI server) is no
// model of the tick set: the host hands the tick its SelfRegulatingCooler,
// and the tick then goes on past the model gate and reads and drives that
// cooler in place of a model's module, so the plot, the plan start and the
// Force STOP relay work for it as for the models.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "automation/cooler_control.h"

namespace vesto {

// A camera that regulates its own cooler (one behind an INDI server): the
// tick reads and drives it through this in place of a model's module.
class SelfRegulatingCooler {
public:
    virtual ~SelfRegulatingCooler() = default;
    virtual void read(CoolerHost& host) = 0;   // on reading ticks
    virtual void drive(CoolerHost& host) = 0;  // on control ticks
};

// What the tick needs of the windows besides the temperature window.
class SupervisorHost : public CoolerHost {
public:
    // The current camera's own cooler, or nullptr while the current camera
    // is a model (or none): then the model gate and the camera's answer
    // decide as usual.
    virtual SelfRegulatingCooler* selfRegulatingCooler() { return nullptr; }
    // "TEC Over Voltage Protect" of the advanced settings.
    virtual bool tecProtect() = 0;
    // The drive slider's range; a higher position comes down to it.
    virtual void setDriveMaximum(int maximum) = 0;
    // Clears the plot, draws its grid (pen back at the top left), pen blue.
    virtual void clearPlot() = 0;
    // The planner's status text.
    virtual std::string planStatus() = 0;
    // Runs the plan the planner marked, to its end or to a Force STOP.
    virtual void runPlan() = 0;
    // Clicks the main window's STOP button.
    virtual void clickStop() = 0;
};

inline constexpr std::uint32_t kTickIntervalMs = 1000;
inline constexpr std::int32_t kPlotLastColumn = 320;
inline constexpr const char* kPlanBegin = "Begin";
inline constexpr const char* kPlanForceStop = "ForceSTOP";

// The models the tick works for. "NVX42" and "NVX34" have no cooler module:
// for them the tick only advances the plot and passes the plan on.
inline constexpr std::array<std::string_view, 22> TickModels{
    "NVX45",  "NVX42L", "NVX42", "NVX42PRO", "NVX45L", "NVX53",    "NVX57",    "NVX59",
    "VIS3P",  "VIS5P",  "NVX37", "NVX64",    "NVX66",  "NVX34PRO", "NVX31PRO", "NVX34",
    "NVX31E", "NVX73",  "NVX75", "NVX78",    "KR770",  "NVX79"};
bool isTickModel(std::string_view modelName);

enum class TickStep : std::uint8_t {
    TogglePhase,     // TickPhase = 1 - TickPhase
    ModelGate,       // a model outside the tick set ends the tick here (not
                     // for a camera with a self-regulating cooler)
    TecProtection,   // drive slider maximum 180 or 255
    AdvancePlot,     // next plot column; past 320 the plot starts again
    ReadCooler,      // ReadCooler, or the self-regulating cooler's read
    DriveCooler,     // DriveCooler on the last reading, or the cooler's drive
    StartPlan,       // RunPlan
    RelayForceStop,  // click STOP
};

enum class TickPhaseRule : std::uint8_t { Every, Reading, Control };

struct TickStepRow {
    TickStep step;
    TickPhaseRule phase;     // which ticks the step runs in
    bool asksCamera;         // runs only when checkCamera answers 1 (a
                             // self-regulating cooler is not asked)
    const char* planStatus;  // runs only when the planner shows this text; nullptr: always
};

// The steps of one tick, in order.
extern const std::array<TickStepRow, 8> kTickSteps;

// One tick of Timer1.
void runSupervisorTick(SupervisorHost& host);

// A reading as a reading tick makes it (a model of the tick set whose camera
// answers), shown nowhere: the command line takes one before each frame, so
// the frame's header carries the sensor's temperature. False when nothing
// was read.
bool readCoolerQuietly();

}  // namespace vesto
