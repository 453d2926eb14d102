#pragma once
// A supervisor host that writes down everything the tick shows and asks,
// with its sliders behaving as the window's do (a position never above the
// maximum), and the bench set up for a tick test: the virtual clock, the
// simulated cameras and a model chosen as the Camera menu chooses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/model_selection.h"
#include "app/model_table.h"
#include "automation/supervisor_tick.h"
#include "driver/camera_driver.h"
#include "platform/clock.h"
#include "sim/simulator.h"

namespace vesto::test {

class RecordingTickHost final : public SupervisorHost {
public:
    CoolerMode mode = CoolerMode::Manual;
    int drive = 128;
    int maximum = 255;
    int target = 35;  // -15 degrees
    bool protect = false;
    std::string plan;
    std::function<void()> onRunPlan;
    std::function<void()> onClickStop;
    SelfRegulatingCooler* cooler = nullptr;  // the current camera's own cooler

    std::vector<std::string> events;  // "main 20C", "panel 1 -185mV", "plot 1,38", ...
    std::string mainText;
    std::string panels[4];
    int readings = 0;  // main temperature texts shown
    int clears = 0;
    int plans = 0;
    int stops = 0;

    CoolerMode coolerMode() override { return mode; }
    int drivePosition() override { return drive; }
    void setDrivePosition(int position) override {
        drive = std::clamp(position, 0, maximum);
        add("drive slider " + std::to_string(drive));
    }
    int driveMaximum() override { return maximum; }
    int targetPosition() override { return target; }
    void showMainTemperature(const std::string& text) override {
        mainText = text;
        ++readings;
        add("main " + text);
    }
    void showCoolerPanel(int panel, const std::string& text) override {
        panels[panel] = text;
        add("panel " + std::to_string(panel) + " " + text);
    }
    void plotLineTo(int x, int y) override {
        add("plot " + std::to_string(x) + "," + std::to_string(y));
    }
    SelfRegulatingCooler* selfRegulatingCooler() override { return cooler; }
    bool tecProtect() override { return protect; }
    void setDriveMaximum(int value) override {
        maximum = value;
        drive = std::min(drive, maximum);
        add("maximum " + std::to_string(value));
    }
    void clearPlot() override {
        ++clears;
        add("clear");
    }
    std::string planStatus() override { return plan; }
    void runPlan() override {
        ++plans;
        add("run plan");
        if (onRunPlan) onRunPlan();
    }
    void clickStop() override {
        ++stops;
        add("stop");
        if (onClickStop) onClickStop();
    }

    // The events of that kind ("plot", "main", ...), in order.
    std::vector<std::string> only(const std::string& kind) const {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.rfind(kind + " ", 0) == 0 || e == kind) out.push_back(e);
        return out;
    }

private:
    void add(std::string what) { events.push_back(std::move(what)); }
};

// The virtual clock, every camera plugged in, the application state fresh.
class TickBench : public ::testing::Test {
protected:
    void SetUp() override {
        setSystemClock(&clock);
        resetAppState();
        sim::resetSimulator();
        sim::setConnectedCameras("all");
    }
    void TearDown() override {
        setMessagePump(nullptr);
        setSystemClock(nullptr);
        sim::resetSimulator();
        resetAppState();
    }

    static void choose(const char* modelName) {
        const ModelEntry* model = findModelByName(modelName);
        ASSERT_NE(model, nullptr) << modelName;
        setSelectedModel(*model, App);
        if (model->setsUpHX410) setHX410(App.DeviceName, 100, -10, 4);
    }

    // One tick, then the clock moves on to the next.
    void tick(RecordingTickHost& host) {
        runSupervisorTick(host);
        clock.advance(kTickIntervalMs);
    }

    // The drives the camera was sent, in order.
    static std::vector<double> drivesSent(const char* device) {
        std::vector<double> drives;
        for (const sim::SimEvent& e : sim::eventLog(device))
            if (e.kind == sim::SimEventKind::CoolerDrive) drives.push_back(e.value);
        return drives;
    }

    VirtualClock clock;
};

}  // namespace vesto::test
