/*
 * Turns a menu choice into wheel motion: chooseWheelItem checks the item and the model, stores the
 * slot in App.WheelSlot, has MoveWheel send it to the driver, ticks the menu and then blocks in
 * WaitForWheel. App.WheelWaiting is the shared flag that keeps the wait loop running, so code
 * reached through pumpMessages can end it.
 */
#include "automation/filter_wheel.h"

#include <algorithm>

#include "app/app_state.h"
#include "driver/camera_driver.h"
#include "platform/clock.h"

namespace vesto {
namespace {

const char* device() {
    return App.DeviceName ? App.DeviceName : "";
}

}  // namespace

WheelCommand wheelCommandFor(std::string_view modelName) {
    const auto listed = [&](const auto& models) {
        return std::find(models.begin(), models.end(), modelName) != models.end();
    };
    if (listed(ClassicWheelModels)) return WheelCommand::Classic;
    if (listed(NewWheelModels)) return WheelCommand::New;
    return WheelCommand::None;
}

void MoveWheel(std::uint8_t slot) {
    const WheelCommand command = wheelCommandFor(App.ModelName);
    if (command == WheelCommand::None) return;
    const auto send = [&] {
        if (command == WheelCommand::Classic)
            setColorWheel(device(), slot);
        else
            setColorWheelNEW(device(), slot);
    };
    send();
    // The camera takes the second command only after the first has settled;
    // nothing else runs meanwhile.
    systemClock().sleepMs(kWheelRepeatMs);
    send();
}

void WaitForWheel(WheelHost& host) {
    host.showWheelWait(kWheelWaitText);
    App.WheelWaiting = 1;
    int step = 0;
    // The position is shown before the step is counted, so an undisturbed wait shows 0 to 99 and
    // closes without showing 100.
    while (App.WheelWaiting == 1) {
        host.setWheelProgress(step);
        systemClock().sleepMs(kWheelStepMs);
        pumpMessages();
        step += 1;
        if (step >= kWheelWaitSteps) App.WheelWaiting = 0;
    }
    host.closeWheelWait();
}

bool chooseWheelItem(int item, WheelHost& host) {
    if (item < 1 || item > kWheelMenuItems) return false;
    if (wheelCommandFor(App.ModelName) == WheelCommand::None) return false;
    // Menu items count from 1 and slots from 0: item 7 becomes slot 6.
    App.WheelSlot = static_cast<std::uint8_t>(item - 1);
    MoveWheel(App.WheelSlot);
    host.tickWheelItem(item);
    WaitForWheel(host);
    return true;
}

}  // namespace vesto
