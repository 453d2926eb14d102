#pragma once
// What a window test of the exposures needs around it: a settings file in a
// temporary folder, the virtual clock, every simulated camera plugged in at
// a fast transfer rate, and a message pump of the test's choosing; and where
// the brightest star of the focus window is.
#include <QTemporaryDir>
#include <memory>
#include <opencv2/core.hpp>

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

// The brightest point of the focus window just rendered: where to click to
// pick the brightest star.
inline cv::Point brightestInFocusWindow() {
    cv::Mat green;
    cv::extractChannel(App.FocusBitmap, green, 1);
    cv::Point at;
    cv::minMaxLoc(green, nullptr, nullptr, nullptr, &at);
    return at;
}

}  // namespace vesto::test
