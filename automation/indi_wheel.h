#pragma once
// A filter wheel behind an INDI server. Unlike the models' wheels it answers:
// a move is one FILTER_SLOT command, and the wait behind the same small
// window as the models' ends when the wheel reports itself at that slot (Ok
// after the command), not after a fixed time. The wait runs on the client's
// clock, whose sleep pumps the window's messages, so the program stays
// usable and the progress moves while the wheel turns.
//
// As with the models' wait, a move chosen during a wait runs its own wait
// inside the first; when it ends it clears WheelWaiting, and the outer wait
// ends at its next step without its wheel having arrived (the wheel went on
// to the newer slot). Closing the main window clears WheelWaiting as well.
#include <cstdint>
#include <string>

#include "automation/filter_wheel.h"
#include "driver/indi_client.h"

namespace vesto {

// Turns `wheel` (a prepared wheel device) to `slot` (0 for the first filter;
// FILTER_SLOT counts from 1) and waits behind the wait window until it is
// there. "" when it arrived, else the one-line reason: a slot the wheel does
// not have, the wheel gone from the server, the connection lost, the wheel
// answering the move with an alert (with its own message), the wheel not
// there within kIndiWheelMs, or the wait ended from outside.
std::string moveIndiWheel(indi::Client& client, const std::string& wheel, std::uint8_t slot,
                          WheelHost& host);

// Color Wheel item 1-7 for an INDI wheel: moves the wheel, and once it is
// there remembers the slot (App.WheelSlot) and ticks the item, so the
// remembered slot, the ticked item and the wheel agree. "" when it arrived,
// or when a newer choice ended this wait (that choice ticks its own item);
// else the reason, and the slot and the tick stay where they were.
std::string chooseIndiWheelItem(indi::Client& client, const std::string& wheel, int item,
                                WheelHost& host);

}  // namespace vesto
