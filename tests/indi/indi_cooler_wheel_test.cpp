// The INDI cooler as the supervisor tick reads and drives it, and the INDI
// filter wheel behind its wait window, against a private indiserver running
// the CCD and wheel simulators (reached only at 127.0.0.1).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "automation/indi_cooler.h"
#include "automation/indi_wheel.h"
#include "driver/camera_driver.h"
#include "driver/indi_camera.h"
#include "platform/clock.h"
#include "tests/automation/tick_host.h"
#include "tests/indi/indi_server.h"

namespace vesto {
namespace {

using test::IndiServer;
using test::RecordingTickHost;
using Strings = std::vector<std::string>;

constexpr const char* kCamera = "CCD Simulator";
constexpr const char* kWheel = "Filter Simulator";

// The steady clock, with a hook run in each sleep of the client's waits, as
// the window's clock pumps its messages there.
class PumpingClock final : public Clock {
public:
    std::uint64_t nowMs() override { return steady_.nowMs(); }
    void sleepMs(std::uint32_t ms) override {
        steady_.sleepMs(ms);
        if (pump) pump();
    }
    std::function<void()> pump;

private:
    SteadyClock steady_;
};

class IndiSimulatorBench : public ::testing::Test {
protected:
    void SetUp() override {
        resetAppState();
        ASSERT_TRUE(server_.running()) << server_.error();
        ASSERT_EQ(client_.connect({"127.0.0.1", server_.port()}), "");
        ASSERT_TRUE(client_.waitForDevices(10000));
    }
    void TearDown() override { resetAppState(); }

    // Real time: the devices move in real time.
    void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    IndiServer server_;
    PumpingClock clock_;
    indi::Client client_{clock_};
};

class IndiCoolerTest : public IndiSimulatorBench {
protected:
    void SetUp() override {
        IndiSimulatorBench::SetUp();
        ASSERT_EQ(indi::prepareDevice(client_, kCamera, true, 10000), "");
        // The simulator moves 0.5 degrees per polling period: poll every 100 ms.
        ASSERT_EQ(client_.sendNumbers(kCamera, "POLLING_PERIOD", {{"PERIOD_MS", 100}}), "");
    }

    // Control and reading ticks as the supervisor tick makes them, every 200
    // ms, until `done` holds or 20 s have passed.
    bool tickUntil(RecordingTickHost& host, const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            cooler_.drive(host);
            pause(100);
            cooler_.read(host);
            if (done()) return true;
            pause(100);
        }
        return false;
    }
    bool coolerOn() { return client_.property(kCamera, "CCD_COOLER").switchOn("COOLER_ON"); }
    bool coolerOff() { return client_.property(kCamera, "CCD_COOLER").switchOn("COOLER_OFF"); }
    std::uint64_t temperatureUpdates() {
        return client_.property(kCamera, "CCD_TEMPERATURE").updates;
    }
    bool holding(double target) {
        const indi::PropertySnapshot p = client_.property(kCamera, "CCD_TEMPERATURE");
        const indi::NumberElement* n = p.number("CCD_TEMPERATURE_VALUE");
        return n && n->value <= target + 0.05 && p.state == indi::PropertyState::Ok;
    }

    IndiCooler cooler_{client_, kCamera};
};

TEST_F(IndiCoolerTest, AutoBringsTheSimulatorToMinusTenAndShowsItsReadings) {
    EXPECT_FALSE(cooler_.acceptsPower());
    RecordingTickHost host;
    host.mode = CoolerMode::Auto;
    host.target = 40;  // -10 degrees
    App.TempPlotColumn = 17;
    ASSERT_TRUE(tickUntil(host, [&] { return holding(-10.0); }))
        << indi::temperature(client_, kCamera).value_or(99);
    EXPECT_TRUE(coolerOn());
    EXPECT_EQ(cooler_.takeProblem(), "");
    ASSERT_EQ(App.CoolerTarget, -10.0);

    // The reading of the device at its target, as the models' readings show.
    host.events.clear();
    cooler_.read(host);
    const int row = plotRow(static_cast<std::int32_t>(DegreeTomV(-10.0)));
    EXPECT_EQ(host.events,
              (Strings{"main -10C", "panel 0 -10C", "plot 17," + std::to_string(row)}));
    EXPECT_DOUBLE_EQ(App.CcdTemperature, -10.0);
    // The simulator reports no power: the power panel and the drive keep theirs.
    EXPECT_EQ(host.panels[kPowerPanel], "");
    EXPECT_DOUBLE_EQ(App.TecPower, 128.0);
}

// A changed target goes to the device once; an unchanged one not again.
TEST_F(IndiCoolerTest, ATargetIsSentOnceWhenItChanges) {
    RecordingTickHost host;
    host.mode = CoolerMode::Auto;
    host.target = 48;  // -2 degrees
    ASSERT_TRUE(tickUntil(host, [&] { return holding(-2.0); }));
    // The device answers every target it is sent, even the one it holds.
    pause(300);
    const std::uint64_t settled = temperatureUpdates();
    for (int i = 0; i < 5; ++i) cooler_.drive(host);
    pause(500);
    EXPECT_EQ(temperatureUpdates(), settled);

    host.target = 47;  // -3 degrees
    cooler_.drive(host);
    ASSERT_TRUE(client_.waitUntil([&] { return temperatureUpdates() > settled; }, 3000));
    ASSERT_TRUE(tickUntil(host, [&] { return holding(-3.0); }));
    pause(300);
    const std::uint64_t again = temperatureUpdates();
    for (int i = 0; i < 5; ++i) cooler_.drive(host);
    pause(500);
    EXPECT_EQ(temperatureUpdates(), again);
    EXPECT_EQ(cooler_.takeProblem(), "");
}

// TEC OFF switches the cooler off once; Auto Control afterwards, at the same
// target, sends the target again and switches it back on.
TEST_F(IndiCoolerTest, OffSwitchesTheCoolerOffAndAutoBackOn) {
    RecordingTickHost host;
    host.mode = CoolerMode::Auto;
    host.target = 49;
    ASSERT_TRUE(tickUntil(host, [&] { return coolerOn(); }));
    host.mode = CoolerMode::Off;
    ASSERT_TRUE(tickUntil(host, [&] { return coolerOff(); }));
    EXPECT_FALSE(App.CoolerTarget);
    // Nothing more goes out while the mode stays: the cooler switch is left alone.
    const std::uint64_t switched = client_.property(kCamera, "CCD_COOLER").updates;
    for (int i = 0; i < 5; ++i) cooler_.drive(host);
    pause(500);
    EXPECT_EQ(client_.property(kCamera, "CCD_COOLER").updates, switched);

    host.mode = CoolerMode::Auto;
    ASSERT_TRUE(tickUntil(host, [&] { return coolerOn(); }));
    EXPECT_EQ(App.CoolerTarget, -1.0);
    EXPECT_EQ(cooler_.takeProblem(), "");
}

// The device's alert after a target is the window's to show, once, at a
// reading: here the simulator refuses a target beyond its range, sent
// past the slider.
TEST_F(IndiCoolerTest, AnAlertAnsweringTheTargetIsReportedOnce) {
    RecordingTickHost host;
    host.mode = CoolerMode::Auto;
    host.target = 45;  // -5 degrees
    cooler_.drive(host);
    cooler_.read(host);
    ASSERT_EQ(cooler_.takeProblem(), "");
    ASSERT_EQ(client_.sendNumbers(kCamera, "CCD_TEMPERATURE", {{"CCD_TEMPERATURE_VALUE", -99}}),
              "");
    ASSERT_TRUE(client_.waitUntil(
        [&] {
            return client_.property(kCamera, "CCD_TEMPERATURE").state == indi::PropertyState::Alert;
        },
        5000));
    EXPECT_EQ(cooler_.takeProblem(), "");
    cooler_.read(host);
    const std::string problem = cooler_.takeProblem();
    const std::string prefix = "CCD Simulator did not regulate to -5C: ";
    EXPECT_TRUE(problem.starts_with(prefix) && problem.size() > prefix.size()) << problem;
    cooler_.read(host);
    EXPECT_EQ(cooler_.takeProblem(), "");
}

// The simulator takes no power level: Manual sends nothing and says why, once.
TEST_F(IndiCoolerTest, ManualSendsNothingWhereTheDeviceTakesNoPowerLevel) {
    ASSERT_FALSE(cooler_.acceptsPower());
    RecordingTickHost host;
    host.mode = CoolerMode::Manual;
    host.drive = 200;
    const std::uint64_t switched = client_.property(kCamera, "CCD_COOLER").updates;
    const bool wasOn = coolerOn();
    for (int i = 0; i < 3; ++i) cooler_.drive(host);
    EXPECT_EQ(cooler_.takeProblem(),
              "CCD Simulator accepts no cooler power level; use Auto Control");
    EXPECT_EQ(cooler_.takeProblem(), "");
    pause(500);
    EXPECT_EQ(client_.property(kCamera, "CCD_COOLER").updates, switched);
    EXPECT_EQ(coolerOn(), wasOn);
    EXPECT_EQ(indi::setCoolerPower(client_, kCamera, 50.0),
              "CCD Simulator accepts no cooler power level");
}

// A target beyond what the device regulates to goes to its nearest end.
TEST(IndiCoolerTarget, StaysWithinTheRangeTheDeviceGives) {
    struct Case {
        int target;
        double min, max;  // max < min: the device gives no range
        double sent;
    };
    const Case cases[] = {
        {-10, -50, 50, -10}, {-50, -45, 30, -45}, {30, -45, 25.5, 25.5},
        {-45, -45, 30, -45}, {-50, 0, 0, -50},    {20, 10, -10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.target) + " within " + std::to_string(c.min) + ".." +
                     std::to_string(c.max));
        indi::PropertySnapshot p;
        p.present = true;
        p.numbers.push_back({"CCD_TEMPERATURE_VALUE", 20.0, c.min, c.max, 0.0});
        EXPECT_EQ(deviceTarget(c.target, p), c.sent);
    }
    EXPECT_EQ(deviceTarget(-20, indi::PropertySnapshot{}), -20);
}

// A device without a temperature: nothing is read, and a command says why.
TEST_F(IndiSimulatorBench, ADeviceWithoutATemperatureShowsNothingAndCommandsSayWhy) {
    ASSERT_EQ(indi::prepareDevice(client_, kWheel, false, 10000), "");
    RecordingTickHost host;
    IndiCooler wheel(client_, kWheel);
    struct Case {
        CoolerMode mode;
        const char* problem;
    };
    const Case cases[] = {
        {CoolerMode::Auto, "Filter Simulator has no number property CCD_TEMPERATURE"},
        {CoolerMode::Off,
         "Filter Simulator has no cooler switch (CCD_COOLER); it keeps regulating to its last "
         "target"},
        {CoolerMode::Manual, "Filter Simulator accepts no cooler power level; use Auto Control"},
    };
    for (const Case& c : cases) {
        host.mode = c.mode;
        wheel.read(host);
        wheel.drive(host);
        EXPECT_EQ(wheel.takeProblem(), c.problem);
    }
    EXPECT_TRUE(host.events.empty());
}

// A private server with both simulators, for a test that ends the camera's
// driver or the whole server.
struct Bench {
    Bench() {
        if (!server.running()) return;
        connected = client.connect({"127.0.0.1", server.port()}) == "" &&
                    client.waitForDevices(10000) &&
                    indi::prepareDevice(client, kCamera, true, 10000) == "" &&
                    indi::prepareDevice(client, kWheel, false, 10000) == "";
    }
    IndiServer server;
    indi::Client client;
    bool connected = false;
};

// The camera's driver ends, or the whole server: the copies of its last
// properties are no reading, and a command says why it was not sent.
TEST(IndiCoolerFaults, AGoneDeviceOrALostConnectionShowsNothing) {
    struct Case {
        bool wholeServer;
        std::string problem;
    };
    const Case cases[] = {
        {false, "CCD Simulator has no number property CCD_TEMPERATURE"},
        {true, "not connected to an INDI server"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wholeServer ? "server ended" : "driver ended");
        resetAppState();
        Bench bench;
        ASSERT_TRUE(bench.connected) << bench.server.error();
        IndiCooler cooler(bench.client, kCamera);
        RecordingTickHost host;
        host.mode = CoolerMode::Auto;
        cooler.read(host);
        ASSERT_EQ(host.readings, 1);
        if (c.wholeServer) {
            bench.server.stop();
            ASSERT_FALSE(bench.client.waitUntil([] { return false; }, 5000));
            ASSERT_FALSE(bench.client.lostText().empty());
        } else {
            ASSERT_TRUE(bench.server.stopDriver("indi_simulator_ccd"));
            ASSERT_TRUE(
                bench.client.waitUntil([&] { return !bench.client.device(kCamera); }, 5000));
        }
        cooler.read(host);
        EXPECT_EQ(host.readings, 1);
        EXPECT_EQ(host.only("plot").size(), 1u);
        cooler.drive(host);
        EXPECT_EQ(cooler.takeProblem(), c.problem);
    }
    resetAppState();
}

// The wheel behind its wait window: what the window saw, and where the menu's tick went.
class RecordingWheelHost final : public WheelHost {
public:
    std::vector<std::string> events;
    std::vector<int> progress;
    std::function<void(int)> onProgress;
    void showWheelWait(const char* label) override {
        events.push_back(std::string("show ") + label);
    }
    void setWheelProgress(int position) override {
        progress.push_back(position);
        if (onProgress) onProgress(position);
    }
    void closeWheelWait() override { events.push_back("close"); }
    void tickWheelItem(int item) override { events.push_back("tick " + std::to_string(item)); }
};

class IndiWheelTest : public IndiSimulatorBench {
protected:
    void SetUp() override {
        IndiSimulatorBench::SetUp();
        ASSERT_EQ(indi::prepareDevice(client_, kWheel, false, 10000), "");
        App.WheelSlot = 0;
    }
    int slot() { return indi::filterSlot(client_, kWheel).value_or(indi::FilterSlot{}).slot; }
};

TEST_F(IndiWheelTest, TheMenuTurnsTheWheelToSlotThreeBehindTheWaitWindow) {
    RecordingWheelHost host;
    EXPECT_EQ(chooseIndiWheelItem(client_, kWheel, 3, host), "");
    EXPECT_EQ(host.events, (Strings{std::string("show ") + kWheelWaitText, "close", "tick 3"}));
    EXPECT_EQ(slot(), 3);
    EXPECT_EQ(filterSlot(client_, kWheel)->state, indi::PropertyState::Ok);
    EXPECT_EQ(App.WheelSlot, 2);
    EXPECT_EQ(App.WheelWaiting, 0);
    // The progress moved while the wheel turned and was full when it arrived.
    ASSERT_GE(host.progress.size(), 3u);
    EXPECT_EQ(host.progress.front(), 0);
    EXPECT_EQ(host.progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(host.progress.begin(), host.progress.end()));
    EXPECT_GT(host.progress[host.progress.size() - 2], 0);

    // The wheel already there: the wait ends on the wheel's answer to the new command.
    host.events.clear();
    EXPECT_EQ(moveIndiWheel(client_, kWheel, 2, host), "");
    EXPECT_EQ(host.events, (Strings{std::string("show ") + kWheelWaitText, "close"}));
}

// Slots the wheel or the menu does not have: refused before anything moves.
TEST_F(IndiWheelTest, SlotsBeyondTheWheelOrTheMenuAreRefused) {
    const indi::PropertySnapshot p = client_.property(kWheel, "FILTER_SLOT");
    const indi::NumberElement* n = p.number("FILTER_SLOT_VALUE");
    ASSERT_TRUE(n);
    const int slots = static_cast<int>(n->max);
    RecordingWheelHost host;
    EXPECT_EQ(moveIndiWheel(client_, kWheel, static_cast<std::uint8_t>(slots), host),
              "the filter wheel Filter Simulator has " + std::to_string(slots) + " slots");
    for (int item : {0, 8})
        EXPECT_EQ(chooseIndiWheelItem(client_, kWheel, item, host),
                  "the Color Wheel menu has items 1 to 7");
    EXPECT_EQ(moveIndiWheel(client_, "Nothing", 1, host),
              "Nothing has no number property FILTER_SLOT");
    EXPECT_TRUE(host.events.empty());
    EXPECT_EQ(slot(), 1);
}

// A wheel that answers a move with an alert (a jammed wheel, a slot it
// refuses) ends the wait at once with its own reason; an alert left from an
// earlier command is no answer to the next move.
TEST_F(IndiWheelTest, AnAlertAnsweringTheMoveEndsTheWaitWithTheWheelsReason) {
    const auto refuse = [&] {
        return client_.sendNumbers(kWheel, "FILTER_SLOT", {{"FILTER_SLOT_VALUE", 99}});
    };
    ASSERT_EQ(refuse(), "");
    ASSERT_TRUE(client_.waitUntil(
        [&] { return client_.property(kWheel, "FILTER_SLOT").state == indi::PropertyState::Alert; },
        5000));
    RecordingWheelHost host;
    EXPECT_EQ(moveIndiWheel(client_, kWheel, 2, host), "");
    EXPECT_EQ(slot(), 3);

    host.events.clear();
    bool refused = false;
    host.onProgress = [&](int) {
        if (!refused) refused = refuse().empty();
    };
    const std::string message = moveIndiWheel(client_, kWheel, 5, host);
    EXPECT_TRUE(refused);
    // The wheel's reason follows (the simulator names its range of slots).
    const std::string prefix = "the filter wheel Filter Simulator did not turn to slot 6: ";
    EXPECT_TRUE(message.starts_with(prefix) && message.size() > prefix.size()) << message;
    EXPECT_EQ(host.events, (Strings{std::string("show ") + kWheelWaitText, "close"}));
}

// The wheel's driver or the whole server ends while the wheel turns: the
// wait ends with the reason, the window closes, the menu's tick stays.
TEST(IndiWheelFaults, AWheelGoneOrAConnectionLostMidMoveEndsTheWaitWithTheReason) {
    struct Case {
        bool wholeServer;
        const char* reason;  // nullptr: the lost connection's
    };
    const Case cases[] = {
        {false, "the device \"Filter Simulator\" is gone from the INDI server"},
        {true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wholeServer ? "server ended" : "driver ended");
        resetAppState();
        Bench bench;
        ASSERT_TRUE(bench.connected) << bench.server.error();
        RecordingWheelHost host;
        bool ended = false;
        host.onProgress = [&](int position) {
            if (position < 1 || ended) return;
            ended = true;
            if (c.wholeServer)
                bench.server.stop();
            else
                ended = bench.server.stopDriver("indi_simulator_wheel");
        };
        const std::string expected =
            c.reason ? c.reason
                     : "the connection to 127.0.0.1:" + std::to_string(bench.server.port()) +
                           " was lost";
        EXPECT_EQ(chooseIndiWheelItem(bench.client, kWheel, 6, host), expected);
        EXPECT_TRUE(ended);
        EXPECT_EQ(host.events, (Strings{std::string("show ") + kWheelWaitText, "close"}));
        EXPECT_EQ(App.WheelSlot, 0);
        EXPECT_EQ(App.WheelWaiting, 0);
    }
    resetAppState();
}

// A second choice made while the window pumps messages during a wait runs
// its own wait inside the first; the first then ends without ticking its item.
// A plan's move ended from outside says so.
TEST_F(IndiWheelTest, AChoiceDuringAWaitTakesOverAndAnOuterEndIsReported) {
    RecordingWheelHost host;
    bool chosen = false;
    std::string inner = "not run";
    clock_.pump = [&] {
        if (App.WheelWaiting == 1 && !chosen) {
            chosen = true;
            inner = chooseIndiWheelItem(client_, kWheel, 5, host);
        }
    };
    EXPECT_EQ(chooseIndiWheelItem(client_, kWheel, 3, host), "");
    clock_.pump = nullptr;
    EXPECT_EQ(inner, "");
    const std::string show = std::string("show ") + kWheelWaitText;
    EXPECT_EQ(host.events, (Strings{show, show, "close", "tick 5", "close"}));
    EXPECT_EQ(slot(), 5);
    EXPECT_EQ(App.WheelSlot, 4);

    host.events.clear();
    host.onProgress = [&](int position) {
        if (position == 1) App.WheelWaiting = 0;  // the main window closing
    };
    EXPECT_EQ(moveIndiWheel(client_, kWheel, 1, host),
              "the wait for the filter wheel Filter Simulator ended before it reached slot 2");
    EXPECT_EQ(host.events, (Strings{show, "close"}));
}

}  // namespace
}  // namespace vesto
