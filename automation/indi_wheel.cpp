/*
 * Turns an INDI filter wheel and waits for its answer. Both public functions go through turnWheel,
 * which checks the slot, sends one command and polls the wheel until it arrives, fails, times out
 * or the wait is ended from outside. App.WheelWaiting is the state shared with the rest of the
 * program: it is 1 during a wait, and any other value ends the wait at its next poll.
 */
#include "automation/indi_wheel.h"

#include <algorithm>
#include <cmath>

#include "app/app_state.h"
#include "automation/indi_exposure.h"
#include "driver/indi_camera.h"
#include "platform/clock.h"

namespace vesto {
namespace {

enum class WheelWaitEnd : std::uint8_t { Arrived, Left, Failed };

struct WheelMove {
    WheelWaitEnd end = WheelWaitEnd::Failed;
    std::string message;  // why it did not arrive
};

WheelMove failed(std::string message) {
    return {WheelWaitEnd::Failed, std::move(message)};
}

WheelMove turnWheel(indi::Client& client, const std::string& wheel, std::uint8_t slot,
                    WheelHost& host) {
    const int wanted = slot + 1;
    // Must be read before the command goes out: its update count is what tells the wheel's answer
    // from the old state. If it was 4, only a state with a count of 5 or more is looked at below.
    const indi::PropertySnapshot before = client.property(wheel, "FILTER_SLOT");
    // A maximum below 1 is no usable slot count, and the check is skipped. With a maximum of 5,
    // slot 5 (the sixth filter) gives wanted 6 and is refused before anything moves.
    if (const indi::NumberElement* n = before.number("FILTER_SLOT_VALUE");
        n && n->max >= 1 && wanted > n->max) {
        const long slots = std::lround(n->max);
        return failed("the filter wheel " + wheel + " has " + std::to_string(slots) +
                      (slots == 1 ? " slot" : " slots"));
    }
    if (std::string e = indi::setFilterSlot(client, wheel, wanted); !e.empty())
        return failed(std::move(e));

    host.showWheelWait(kWheelWaitText);
    App.WheelWaiting = 1;
    Clock& clock = client.clock();
    const std::uint64_t start = clock.nowMs();
    int shown = -1;
    bool gone = false, left = false, failedMove = false;
    const bool ended = client.waitUntil(
        [&] {
            if (App.WheelWaiting != 1) return left = true;
            // The models' 13 s scale: a wheel that takes longer waits at its end.
            const auto step = static_cast<int>(std::min<std::uint64_t>(
                (clock.nowMs() - start) / kWheelStepMs, kWheelWaitSteps - 1));
            if (step != shown) host.setWheelProgress(shown = step);
            gone = !client.device(wheel);
            if (gone) return true;
            // The wheel's answer to this move, not the state it was left in:
            // there (Ok at the slot), or failed (Alert, e.g. a jammed wheel).
            const indi::PropertySnapshot now = client.property(wheel, "FILTER_SLOT");
            if (now.updates <= before.updates) return false;
            failedMove = now.state == indi::PropertyState::Alert;
            const indi::NumberElement* at = now.number("FILTER_SLOT_VALUE");
            // An update that is still Busy, or Ok at another slot, keeps the wait going. Rounding
            // lets a reported 2.9999 count as slot 3.
            return failedMove ||
                   (at && std::lround(at->value) == wanted && now.state == indi::PropertyState::Ok);
        },
        kIndiWheelMs);
    const bool arrived = ended && !left && !gone && !failedMove;
    if (arrived) host.setWheelProgress(100);
    App.WheelWaiting = 0;
    host.closeWheelWait();

    if (arrived) return {WheelWaitEnd::Arrived, {}};
    // Checked before the failures, so a wait ended from outside is not reported as one.
    if (left)
        return {WheelWaitEnd::Left, "the wait for the filter wheel " + wheel +
                                        " ended before it reached slot " + std::to_string(wanted)};
    if (std::string lost = client.lostText(); !lost.empty()) return failed(std::move(lost));
    if (gone) return failed("the device \"" + wheel + "\" is gone from the INDI server");
    if (failedMove) {
        const std::string why = client.lastMessage(wheel);
        return failed("the filter wheel " + wheel + " did not turn to slot " +
                      std::to_string(wanted) + (why.empty() ? "" : ": " + why));
    }
    return failed("the filter wheel " + wheel + " did not reach slot " + std::to_string(wanted) +
                  " within " + std::to_string(kIndiWheelMs / 1000) + " s");
}

}  // namespace

std::string moveIndiWheel(indi::Client& client, const std::string& wheel, std::uint8_t slot,
                          WheelHost& host) {
    return turnWheel(client, wheel, slot, host).message;
}

std::string chooseIndiWheelItem(indi::Client& client, const std::string& wheel, int item,
                                WheelHost& host) {
    // The range is checked before the cast, since item 0 would become slot 255. Item 3 becomes
    // slot 2, which turnWheel sends as FILTER_SLOT 3.
    if (item < 1 || item > kWheelMenuItems)
        return "the Color Wheel menu has items 1 to " + std::to_string(kWheelMenuItems);
    const auto slot = static_cast<std::uint8_t>(item - 1);
    const WheelMove move = turnWheel(client, wheel, slot, host);
    if (move.end == WheelWaitEnd::Arrived) {
        App.WheelSlot = slot;
        host.tickWheelItem(item);
    }
    return move.end == WheelWaitEnd::Failed ? move.message : std::string();
}

}  // namespace vesto
