// Reading and driving the cooler: the regulation rows on hand-made readings,
// and ReadCooler / DriveCooler against the simulated modules.
#include "automation/cooler_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/automation/tick_host.h"

namespace vesto {
namespace {

using test::RecordingTickHost;
using Strings = std::vector<std::string>;

// A sensor of 10 mV per degree makes every threshold easy to work out: for
// a target of -10 the drive rises above -50, -90 and -95 mV and falls below
// -150, -110 and -105 mV.
double tenPerDegree(double degrees) {
    return 10.0 * degrees;
}

TEST(Regulation, StepsByTheFirstRowThatHolds) {
    struct Case {
        const char* name;
        double m, drive, cap;
        double expected;
        bool raised, lowered;
        int sent;
    };
    const Case cases[] = {
        {"far too warm", 0, 100, 255, 105, true, false, 105},
        {"exactly 5 above: strict, so by 1", -50, 100, 255, 101, true, false, 101},
        {"1 to 5 above", -60, 100, 255, 101, true, false, 101},
        {"just too warm", -93, 100, 255, 100.1, true, false, 100},
        {"upper edge of the dead band", -95, 100, 255, 100, false, false, -1},
        {"on target", -100, 100, 255, 100, false, false, -1},
        {"lower edge of the dead band", -105, 100, 255, 100, false, false, -1},
        {"just too cold", -107, 100, 255, 99.9, false, true, 99},
        {"1 to 5 below", -120, 100, 255, 99, false, true, 99},
        {"far too cold, stops at 0", -200, 3, 255, 0, false, true, 0},
        {"the top is 255", 0, 254.5, 255, 255, true, false, 255},
        {"under protection the top is 180", 0, 178, 180, 180, true, false, 180},
    };
    for (const Case& c : cases) {
        const RegulationStep step = regulationStep(c.m, c.drive, -10, c.cap, &tenPerDegree);
        EXPECT_DOUBLE_EQ(step.drive, c.expected) << c.name;
        EXPECT_EQ(step.raised, c.raised) << c.name;
        EXPECT_EQ(step.lowered, c.lowered) << c.name;
        EXPECT_EQ(c.raised    ? step.sentAfterRaise
                  : c.lowered ? step.sentAfterLower
                              : -1,
                  c.sent)
            << c.name;
    }
}

TEST(Regulation, TenRunsOfATenthMoveTheSentDriveByOne) {
    double drive = 128.0;
    std::vector<int> sent;
    for (int run = 0; run < 10; ++run) {
        const RegulationStep step = regulationStep(-93, drive, -10, 255, &tenPerDegree);
        drive = step.drive;
        sent.push_back(step.sentAfterRaise);
    }
    EXPECT_EQ(sent, (std::vector<int>{128, 128, 128, 128, 128, 128, 128, 128, 128, 129}));
    EXPECT_DOUBLE_EQ(drive, 129.0);
}

TEST(Regulation, FallsByFivePerRunDownToZero) {
    double drive = 12.0;
    std::vector<double> drives;
    for (int run = 0; run < 4; ++run) {
        drive = regulationStep(-200, drive, -10, 255, &tenPerDegree).drive;
        drives.push_back(drive);
    }
    EXPECT_EQ(drives, (std::vector<double>{7, 2, 0, 0}));
}

TEST(CoolerTexts, FollowTheOneDecimalPattern) {
    EXPECT_EQ(temperatureText(-9.98), "-10C");
    EXPECT_EQ(temperatureText(20.016), "20C");
    EXPECT_EQ(temperatureText(-12.32), "-12.3C");
    EXPECT_EQ(temperatureText(0.015), "C");  // no digits at all for zero
    EXPECT_EQ(powerText(128), "Power:50.2%");
    EXPECT_EQ(powerText(0), "Power:%");
    EXPECT_EQ(powerText(255), "Power:100%");
    EXPECT_EQ(plotRow(-185), 38);
    EXPECT_EQ(plotRow(892), -69);  // cut towards zero, not down
    EXPECT_EQ(targetOf(35), -15);
    EXPECT_EQ(hx410Target(10), -30);
    EXPECT_EQ(hx410Target(25), -25);
}

class CoolerControlTest : public test::TickBench {};

// The HX530 module answers in steps of 1.024 mV; the program cuts the
// millivolts towards zero. The figures follow from the simulated thermistor.
TEST_F(CoolerControlTest, HX530ReadingIsShownStoredAndPlotted) {
    struct Case {
        double sensor;
        Strings shown;
        int millivolts;
    };
    const Case cases[] = {
        {20.0,
         {"main 20C", "panel 1 -185mV", "panel 0 20C", "panel 3 Power:50.2%", "plot 0,38"},
         -185},
        {-10.0,
         {"main -10C", "panel 1 -1166mV", "panel 0 -10C", "panel 3 Power:50.2%", "plot 0,136"},
         -1166},
        {0.0, {"main C", "panel 1 -893mV", "panel 0 C", "panel 3 Power:50.2%", "plot 0,109"}, -893},
        {55.0,
         {"main 55C", "panel 1 892mV", "panel 0 55C", "panel 3 Power:50.2%", "plot 0,-69"},
         892},
    };
    choose("NVX42PRO");
    for (const Case& c : cases) {
        sim::setSensorFault("NVX42P-0", c.sensor);
        RecordingTickHost host;
        ReadCooler(host);
        EXPECT_EQ(host.events, c.shown) << c.sensor;
        EXPECT_EQ(App.CcdMilliVolts, c.millivolts) << c.sensor;
        EXPECT_NEAR(App.CcdTemperature, c.sensor, 0.05) << c.sensor;
        EXPECT_STREQ(App.CcdTemperatureDevice, "NVX42P-0");
    }
}

TEST_F(CoolerControlTest, HX410ReadingOutsideItsRangeIsDroppedWhole) {
    choose("NVX34PRO");
    for (double bad : {55.0, 50.0, -50.0, -73.0, std::numeric_limits<double>::quiet_NaN()}) {
        sim::setSensorFault("NVX34P-0", bad);
        RecordingTickHost host;
        ReadCooler(host);
        EXPECT_TRUE(host.events.empty()) << bad;
        EXPECT_EQ(App.CcdTemperature, 0.0) << bad;
        EXPECT_EQ(App.TecPower, 128.0) << bad;
        EXPECT_EQ(App.CcdTemperatureDevice, nullptr) << bad;
    }
}

TEST_F(CoolerControlTest, HX410ReadingBringsTheModulesOwnDrive) {
    choose("NVX34PRO");
    // The module regulates to -10 from the room's 20 degrees: full drive at first.
    double degrees = 0;
    std::uint8_t drive = 0;
    TempControl_HX410("NVX34P-0", -10.0, &degrees, &drive);
    sim::setSensorFault("NVX34P-0", -12.34);
    RecordingTickHost host;
    ReadCooler(host);
    EXPECT_EQ(host.events, (Strings{"main -12.3C", "panel 0 -12.3C", "drive slider 255",
                                    "panel 3 Power:100%", "plot 0,141"}));
    EXPECT_EQ(App.TecPower, 255.0);
    EXPECT_EQ(App.CcdMilliVolts, -1219);  // DegreeTomV(-12.34) = -1219.43, cut
    EXPECT_DOUBLE_EQ(App.CcdTemperature, -12.34);
}

TEST_F(CoolerControlTest, HX530ModesOnAControlTick) {
    choose("NVX42PRO");
    RecordingTickHost host;

    // TEC OFF with the slider at 200: 0 is sent, the slider stays.
    host.mode = CoolerMode::Off;
    host.drive = 200;
    DriveCooler(host);
    EXPECT_EQ(drivesSent("NVX42P-0"), (std::vector<double>{0}));
    EXPECT_EQ(App.TecPower, 0.0);
    EXPECT_EQ(host.drive, 200);
    EXPECT_FALSE(App.CoolerTarget);
    ReadCooler(host);
    EXPECT_EQ(host.panels[3], "Power:%");

    // Manual sends the slider.
    host.mode = CoolerMode::Manual;
    host.drive = 90;
    DriveCooler(host);
    EXPECT_EQ(drivesSent("NVX42P-0").back(), 90);
    EXPECT_EQ(App.TecPower, 90.0);

    // Auto Control regulates on every second control tick, from the manual
    // drive; the room is far warmer than -15, so 5 up.
    host.mode = CoolerMode::Auto;
    App.RegulationPhase = 0;
    DriveCooler(host);  // the phase becomes 1: no regulation
    EXPECT_EQ(drivesSent("NVX42P-0").size(), 2u);
    ASSERT_TRUE(App.CoolerTarget);
    EXPECT_EQ(*App.CoolerTarget, -15.0);
    DriveCooler(host);
    EXPECT_EQ(drivesSent("NVX42P-0").back(), 95);
    EXPECT_EQ(host.drive, 95);
    EXPECT_EQ(App.TecPower, 95.0);
}

TEST_F(CoolerControlTest, HX410ModuleIsHandedItsTargetWithAFloor) {
    choose("NVX34PRO");
    struct Case {
        int slider;
        CoolerMode mode;  // plays no part for this module
        double target;
    };
    const Case cases[] = {
        {35, CoolerMode::Manual, -15.0},
        {10, CoolerMode::Auto, -30.0},
        {0, CoolerMode::Off, -30.0},
        {80, CoolerMode::Off, 30.0},
    };
    for (const Case& c : cases) {
        RecordingTickHost host;
        host.target = c.slider;
        host.mode = c.mode;
        DriveCooler(host);
        const sim::CameraSnapshot s = sim::snapshot("NVX34P-0");
        EXPECT_TRUE(s.hx410Regulating) << c.slider;
        EXPECT_EQ(s.hx410Target, c.target) << c.slider;
        EXPECT_EQ(App.CoolerTarget, c.target) << c.slider;
        EXPECT_TRUE(host.events.empty()) << c.slider;  // shown at the next reading
    }
    EXPECT_TRUE(drivesSent("NVX34P-0").empty());
}

}  // namespace
}  // namespace vesto
