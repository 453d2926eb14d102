// The supervisor tick on the virtual clock against the simulated cameras:
// its gating, the order of its steps, the TEC protection cap, the plot's
// wrap, the plan start and the Force STOP relay, ticks nested in a plan, and
// a camera that regulates its own cooler in place of a model's module.
#include "automation/supervisor_tick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/model_selection.h"
#include "tests/automation/tick_host.h"

namespace vesto {
namespace {

using test::RecordingTickHost;
using Strings = std::vector<std::string>;

class SupervisorTickTest : public test::TickBench {};

TEST_F(SupervisorTickTest, ModelsOutsideTheTickSetOnlyTogglePhase) {
    struct Case {
        const char* model;  // nullptr: no model chosen yet
        const char* device;
    };
    const Case cases[] = {
        {nullptr, nullptr},    {"NVX31", "NVX31S-0"}, {"NVX68", "NVX68-0"},
        {"NVXW4K", "NVXW4-0"}, {"NVX000", nullptr},
    };
    for (const Case& c : cases) {
        resetAppState();
        if (c.model && std::string(c.model) == "NVX000")
            clearSelectedModel(App);
        else if (c.model)
            choose(c.model);
        RecordingTickHost host;
        host.plan = kPlanBegin;
        for (int i = 1; i <= 4; ++i) {
            tick(host);
            EXPECT_EQ(App.TickPhase, i % 2) << c.model;
        }
        EXPECT_TRUE(host.events.empty()) << c.model << ": " << host.events.front();
        EXPECT_EQ(App.TempPlotColumn, 0) << c.model;
        if (c.device) {
            EXPECT_TRUE(drivesSent(c.device).empty()) << c.model;
        }
    }
    // The plan that waited starts within one tick once a tick model is chosen.
    choose("NVX42PRO");
    RecordingTickHost host;
    host.plan = kPlanBegin;
    tick(host);
    EXPECT_EQ(host.plans, 1);
}

TEST_F(SupervisorTickTest, StepsComeInTheirOrder) {
    choose("NVX42PRO");
    RecordingTickHost host;
    host.plan = kPlanForceStop;
    // Reading tick: the sensor at the 20 degrees of the room reads -185 mV
    // (-181 x 1.024 = -185.344, cut towards zero).
    tick(host);
    EXPECT_EQ(host.events, (Strings{"maximum 255", "main 20C", "panel 1 -185mV", "panel 0 20C",
                                    "panel 3 Power:50.2%", "plot 1,38", "stop"}));
    EXPECT_EQ(App.CcdMilliVolts, -185);
    EXPECT_NEAR(App.CcdTemperature, 20.02, 0.005);
    EXPECT_TRUE(drivesSent("NVX42P-0").empty());

    // Control tick: no reading; Manual sends the slider's 128.
    host.events.clear();
    host.plan = kPlanBegin;
    host.onRunPlan = [&] { EXPECT_EQ(drivesSent("NVX42P-0"), (std::vector<double>{128})); };
    tick(host);
    EXPECT_EQ(host.events, (Strings{"maximum 255", "run plan"}));
    EXPECT_EQ(App.TempPlotColumn, 2);
}

TEST_F(SupervisorTickTest, AModelWithoutACoolerOnlyAdvancesThePlotAndPassesThePlanOn) {
    for (const char* model : {"NVX42", "NVX34"}) {
        resetAppState();
        choose(model);
        RecordingTickHost host;
        host.plan = kPlanBegin;
        tick(host);
        tick(host);
        EXPECT_EQ(host.events, (Strings{"maximum 255", "run plan", "maximum 255", "run plan"}))
            << model;
        EXPECT_EQ(App.TempPlotColumn, 2) << model;
        EXPECT_TRUE(drivesSent(App.DeviceName).empty()) << model;
    }
}

// The reading needs the camera's answer; the control steps act on the last
// reading whatever the camera says.
TEST_F(SupervisorTickTest, ACameraThatDoesNotAnswerIsNotReadButStillDriven) {
    choose("NVX42PRO");
    sim::setConnectedCameras("none");
    App.CcdMilliVolts = -185;  // the last reading: 20 degrees, far above -15
    RecordingTickHost host;
    host.mode = CoolerMode::Auto;
    for (int i = 0; i < 8; ++i) tick(host);
    EXPECT_TRUE(host.only("main").empty());
    EXPECT_TRUE(host.only("plot").empty());
    EXPECT_EQ(App.TempPlotColumn, 8);
    // Regulation on every second control tick: ticks 4 and 8, 5 up each time.
    EXPECT_EQ(host.only("drive slider"), (Strings{"drive slider 133", "drive slider 138"}));
    EXPECT_DOUBLE_EQ(App.TecPower, 138.0);

    host.mode = CoolerMode::Manual;
    host.drive = 77;
    tick(host);
    tick(host);
    EXPECT_DOUBLE_EQ(App.TecPower, 77.0);
}

TEST_F(SupervisorTickTest, TecProtectionCapsTheDriveSliderAndReleasesIt) {
    choose("NVX42PRO");
    RecordingTickHost host;
    host.drive = 200;
    host.protect = true;
    tick(host);
    EXPECT_EQ(host.maximum, kProtectedDrive);
    EXPECT_EQ(host.drive, 180);
    tick(host);  // control: Manual sends the capped slider
    EXPECT_EQ(drivesSent("NVX42P-0"), (std::vector<double>{180}));

    host.protect = false;
    tick(host);
    EXPECT_EQ(host.maximum, kFullDrive);
    EXPECT_EQ(host.drive, 180);  // the slider stays where the cap put it
    host.drive = 255;
    tick(host);
    EXPECT_EQ(drivesSent("NVX42P-0"), (std::vector<double>{180, 255}));
}

TEST_F(SupervisorTickTest, UnderProtectionTheRegulatedDriveStaysWithinTheCap) {
    choose("NVX42PRO");
    RecordingTickHost host;
    host.mode = CoolerMode::Auto;
    host.protect = true;
    host.target = 0;       // -50 degrees: always far too warm
    App.TecPower = 200.0;  // left from before protection was ticked
    for (int i = 0; i < 40; ++i) tick(host);
    const std::vector<double> drives = drivesSent("NVX42P-0");
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives.front(), 180);
    for (double d : drives) EXPECT_LE(d, 180);
    EXPECT_DOUBLE_EQ(App.TecPower, 180.0);
}

TEST_F(SupervisorTickTest, ThePlotStartsAgainAfter321Ticks) {
    choose("NVX42PRO");
    RecordingTickHost host;
    host.mode = CoolerMode::Off;  // the sensor stays at the room's 20 degrees
    for (int i = 0; i < 320; ++i) tick(host);
    EXPECT_EQ(host.clears, 0);
    EXPECT_EQ(App.TempPlotColumn, 320);
    EXPECT_EQ(host.only("plot").back(), "plot 319,38");

    host.events.clear();
    tick(host);  // the 321st: a reading tick
    EXPECT_EQ(App.TempPlotColumn, 0);
    EXPECT_EQ(host.events[1], "clear");
    EXPECT_EQ(host.only("plot"), (Strings{"plot 0,38"}));

    for (int i = 0; i < 320; ++i) tick(host);
    EXPECT_EQ(host.clears, 1);
    tick(host);
    EXPECT_EQ(host.clears, 2);
}

// A plan runs inside the tick that found "Begin"; the ticks that come while
// it pumps messages run nested, start no second plan, and pass a Force STOP
// on to the exposure that is running.
TEST_F(SupervisorTickTest, TicksComeNestedInsideARunningPlan) {
    choose("NVX42PRO");
    RecordingTickHost host;
    host.plan = kPlanBegin;
    std::vector<int> nestedPhases;
    host.onRunPlan = [&] {
        host.plan = "Capture...";
        for (int i = 0; i < 4; ++i) {
            if (i == 2) host.plan = kPlanForceStop;  // Force STOP pressed during the plan
            tick(host);
            nestedPhases.push_back(App.TickPhase);
        }
        host.plan = "Done";
    };
    tick(host);
    EXPECT_EQ(host.plans, 1);
    EXPECT_EQ(nestedPhases, (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(host.stops, 2);  // the two nested ticks after Force STOP; the outer one finds "Done"
    // Readings of the outer tick and of the two nested reading ticks.
    EXPECT_EQ(host.only("main").size(), 3u);
    EXPECT_EQ(App.TempPlotColumn, 5);
}

TEST_F(SupervisorTickTest, ForceStopWithoutAPlanClicksStopOnEveryTick) {
    choose("NVX42PRO");
    RecordingTickHost host;
    host.plan = kPlanForceStop;
    for (int i = 0; i < 3; ++i) tick(host);
    EXPECT_EQ(host.stops, 3);
    host.plan = kPlanBegin;  // Start pressed in the planner
    host.onRunPlan = [&] { host.plan = "Done"; };
    tick(host);
    tick(host);
    EXPECT_EQ(host.stops, 3);
    EXPECT_EQ(host.plans, 1);
}

// A cooler that regulates itself, as the tick sees it: each call is written
// into the host's events, and what the host showed at that moment is kept.
class FakeCooler final : public SelfRegulatingCooler {
public:
    void read(CoolerHost& host) override {
        host.showCoolerPanel(kTemperaturePanel, "read");
        ++reads;
    }
    void drive(CoolerHost& host) override {
        modes.push_back(host.coolerMode());
        host.showCoolerPanel(kPowerPanel, "drive");
        ++drives;
    }
    int reads = 0, drives = 0;
    std::vector<CoolerMode> modes;
};

// The current camera is no model: its device name, the "no device" name
// behind it, and no simulated camera answers.
class SelfRegulatingTickTest : public test::TickBench {
protected:
    void SetUp() override {
        TickBench::SetUp();
        clearSelectedModel(App);
        App.ModelName = "CCD Simulator";
        App.DeviceName = kNoDeviceName;
        sim::setConnectedCameras("none");
    }
};

TEST_F(SelfRegulatingTickTest, TheCoolerIsReadOnReadingTicksAndDrivenOnControlTicks) {
    FakeCooler cooler;
    RecordingTickHost host;
    host.cooler = &cooler;
    host.mode = CoolerMode::Auto;
    const double drive = App.TecPower;
    tick(host);  // reading
    EXPECT_EQ(host.events, (Strings{"maximum 255", "panel 0 read"}));
    host.events.clear();
    tick(host);  // control
    EXPECT_EQ(host.events, (Strings{"maximum 255", "panel 3 drive"}));
    for (int i = 0; i < 6; ++i) tick(host);
    EXPECT_EQ(cooler.reads, 4);
    EXPECT_EQ(cooler.drives, 4);
    EXPECT_EQ(cooler.modes, std::vector<CoolerMode>(4, CoolerMode::Auto));
    EXPECT_EQ(App.TempPlotColumn, 8);
    // TEC protection still caps the drive slider.
    host.protect = true;
    host.drive = 255;
    tick(host);
    EXPECT_EQ(host.drive, kProtectedDrive);
    // Nothing went to a model's module.
    EXPECT_TRUE(drivesSent(kNoDeviceName).empty());
    EXPECT_EQ(App.TecPower, drive);
    EXPECT_FALSE(App.CoolerTarget);
}

// With the cooler the plan starts and a Force STOP reaches the STOP button
// whatever the camera's name; without it nothing runs past the model gate.
TEST_F(SelfRegulatingTickTest, PlanAndForceStopGoOnOnlyWithTheCooler) {
    struct Case {
        bool cooler;
        const char* plan;
        int plans, stops, reads, column;
    };
    const Case cases[] = {
        {true, kPlanBegin, 1, 0, 1, 2},      {true, kPlanForceStop, 0, 2, 1, 2},
        {true, "Capture...", 0, 0, 1, 2},    {false, kPlanBegin, 0, 0, 0, 0},
        {false, kPlanForceStop, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plan) + (c.cooler ? " with the cooler" : " without it"));
        App.TempPlotColumn = 0;
        App.TickPhase = 0;
        FakeCooler cooler;
        RecordingTickHost host;
        host.cooler = c.cooler ? &cooler : nullptr;
        host.plan = c.plan;
        host.onRunPlan = [&] { host.plan = "Done"; };
        tick(host);
        tick(host);
        EXPECT_EQ(host.plans, c.plans);
        EXPECT_EQ(host.stops, c.stops);
        EXPECT_EQ(cooler.reads, c.reads);
        EXPECT_EQ(cooler.drives, c.reads);
        EXPECT_EQ(App.TempPlotColumn, c.column);
        if (!c.cooler) {
            EXPECT_TRUE(host.events.empty());
        }
    }
}

// A plan started with the cooler runs its nested ticks through it too.
TEST_F(SelfRegulatingTickTest, NestedTicksInsideAPlanReadAndDriveTheCooler) {
    FakeCooler cooler;
    RecordingTickHost host;
    host.cooler = &cooler;
    host.plan = kPlanBegin;
    host.onRunPlan = [&] {
        host.plan = "Capture...";
        for (int i = 0; i < 4; ++i) {
            if (i == 2) host.plan = kPlanForceStop;
            tick(host);
        }
        host.plan = "Done";
    };
    tick(host);
    EXPECT_EQ(host.plans, 1);
    EXPECT_EQ(host.stops, 2);
    EXPECT_EQ(cooler.reads, 3);  // the outer reading tick and two nested ones
    EXPECT_EQ(cooler.drives, 2);
}

}  // namespace
}  // namespace vesto
