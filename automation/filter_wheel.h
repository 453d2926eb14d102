#pragma once
// The filter wheel. The camera turns it on command and says nothing back,
// so a move is the position command sent twice, a second apart, followed by
// a fixed wait of 13 s behind a small progress window.
//
// The wait pumps messages, so the rest of the program stays usable; a second
// move chosen during a wait runs a wait of its own inside the first, and when
// the inner one ends it clears WheelWaiting, which ends the outer one at its
// next step too. Closing the main window clears it as well.
#include <array>
#include <cstdint>
#include <string_view>

namespace vesto {

enum class WheelCommand : std::uint8_t { None, Classic, New };

// The models whose camera drives a wheel: the older command for these...
inline constexpr std::array<std::string_view, 1> ClassicWheelModels{"NVX45"};
// ...and the newer one for these. All other models have no wheel.
inline constexpr std::array<std::string_view, 12> NewWheelModels{
    "NVX57", "NVX64", "NVX66", "NVX31E", "NVX45L", "NVX37",
    "NVX73", "NVX75", "NVX78", "KR770",  "NVX68",  "NVX79"};

inline constexpr int kWheelMenuItems = 7;
inline constexpr std::uint32_t kWheelRepeatMs = 1000;  // between the two commands
inline constexpr std::uint32_t kWheelStepMs = 130;     // one step of the wait
inline constexpr int kWheelWaitSteps = 100;            // 13 s in all
inline constexpr const char* kWheelWaitText = "Please wait the color wheel running";

WheelCommand wheelCommandFor(std::string_view modelName);

// The wait window and the Color Wheel menu as the wheel routines see them.
class WheelHost {
public:
    virtual ~WheelHost() = default;
    // Shows the wait window (not modally): label text, progress range 0-100.
    virtual void showWheelWait(const char* label) = 0;
    virtual void setWheelProgress(int position) = 0;
    virtual void closeWheelWait() = 0;
    // Ticks Color Wheel item `item` (1-7); the others lose their tick.
    virtual void tickWheelItem(int item) = 0;
};

// Sends the slot (0-6) to the selected camera's wheel, waits 1000 ms without
// pumping messages and sends it again. Nothing for a model without a wheel.
void MoveWheel(std::uint8_t slot);

// The 13 s wait behind the progress window; ends early when WheelWaiting is
// cleared (an inner wait ending, or the main window closing).
void WaitForWheel(WheelHost& host);

// Color Wheel item 1-7: for a model with a wheel, remembers the slot, moves
// the wheel, ticks the item and waits. Returns false (and does nothing) for
// a model without one, so the caller leaves the menu's tick where it was.
bool chooseWheelItem(int item, WheelHost& host);

}  // namespace vesto
