#pragma once
// What the window tests of the exposure cycle share: the simulated cameras on
// a virtual clock, a settings file of their own, and a hook that runs inside
// every wait pass, as a user's click arriving during the wait would.
#include <QCoreApplication>
#include <QPushButton>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "app/app_state.h"
#include "app/button_pictures.h"
#include "app/main_settings.h"
#include "platform/clock.h"
#include "sim/simulator.h"

namespace vesto::test {

// Runs between the window's own message processing in every wait pass.
inline std::function<void()> duringWait;

inline void pumpWithHook() {
    QCoreApplication::processEvents();
    if (duringWait) duringWait();
}

inline int eventCount(const char* device, sim::SimEventKind kind) {
    int n = 0;
    for (const sim::SimEvent& e : sim::eventLog(device))
        if (e.kind == kind) ++n;
    return n;
}

inline QString picture(const QPushButton* b) {
    return QString::fromLatin1(buttonPicture(b));
}

// Every camera connected, 200 MB/s, the virtual clock, a fresh state.
class SimWindow {
public:
    void start() {
        dir_ = std::make_unique<QTemporaryDir>();
        setSettingsFilePath(dir_->filePath("vesto.ini").toStdString());
        setSystemClock(&clock_);
        setMessagePump(pumpWithHook);
        resetAppState();
        sim::resetSimulator();
        sim::setConnectedCameras("all");
        sim::setTransferRateMBps(200.0);
        duringWait = nullptr;
    }
    void stop() {
        duringWait = nullptr;
        setMessagePump(nullptr);
        setSystemClock(nullptr);
        sim::resetSimulator();
        setSettingsFilePath("");
        dir_.reset();
    }
    QString at(const QString& name) const { return dir_->filePath(name); }
    QString dir() const { return dir_->path(); }
    VirtualClock& clock() { return clock_; }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    VirtualClock clock_;
};

}  // namespace vesto::test
