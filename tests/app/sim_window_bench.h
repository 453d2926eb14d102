#pragma once
// What a window test of the exposures needs around it: a settings file in a
// temporary folder, the virtual clock, every simulated camera plugged in at
// a fast transfer rate, and a message pump of the test's choosing.
#include <QTemporaryDir>
#include <memory>

#include "app/app_state.h"
#include "app/main_settings.h"
#include "platform/clock.h"
#include "sim/simulator.h"

namespace vesto::test {

class SimWindowBench {
public:
    void start(MessagePump pump = nullptr) {
        dir_ = std::make_unique<QTemporaryDir>();
        setSettingsFilePath(dir_->filePath("vesto.ini").toStdString());
        setSystemClock(&clock);
        setMessagePump(pump);
        resetAppState();
        sim::resetSimulator();
        sim::setConnectedCameras("all");
        sim::setTransferRateMBps(200.0);
    }
    void stop() {
        setMessagePump(nullptr);
        setSystemClock(nullptr);
        sim::resetSimulator();
        setSettingsFilePath("");
        dir_.reset();
    }

    VirtualClock clock;

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

}  // namespace vesto::test
