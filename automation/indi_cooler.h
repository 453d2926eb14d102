#pragma once
// The cooler of a camera behind an INDI server, as the supervisor tick reads
// and drives it. The device regulates itself: the tick hands it the target
// of the temperature window's slider and reads back what it reports. It
// works only on the client's stored copies of the device's properties and
// sends commands; it never waits on the network, so the tick stays as short
// in the window as it is with the models.
//
// Reading (reading ticks): CCD_TEMPERATURE is shown as the models' readings
// are - panel 5 of the main window, the temperature panel, the power panel
// from CCD_COOLER_POWER where the device reports one - and extends the plot
// at the row the models would give for that temperature. A device without a
// temperature, gone from the server or behind a lost connection shows and
// plots nothing.
//
// Driving (control ticks), by the checked mode, and only when the mode or the
// slider changed since the last command, not on every tick:
// - Auto Control sends the target (kept within the range the device gives
//   its CCD_TEMPERATURE) and turns CCD_COOLER on where it is off.
// - TEC OFF turns CCD_COOLER off. A device without that switch has no
//   standard way to stop regulating: it is sent nothing and keeps its last
//   target, and the window is told so. (A warm target in its place would be
//   a guess: some devices heat to reach a target above the ambient.)
// - Manual sends the drive slider as percent (position x 100 / 255) to
//   CCD_COOLER_POWER where the device accepts a level (acceptsPower()), and
//   turns CCD_COOLER on where it is off; elsewhere nothing is sent.
//
// A command that could not be sent (the device gone, the connection lost, a
// property the device lacks) or was sent other than asked (a target outside
// the device's range) leaves a one-line reason for the window; it is not
// repeated on its own, and the next change of mode or slider tries again.
// So does the device's first alert on CCD_TEMPERATURE after a target was
// sent (a target it refused, a cooler that fails), seen at a reading.
#include <cstdint>
#include <optional>
#include <string>

#include "automation/supervisor_tick.h"
#include "driver/indi_client.h"

namespace vesto {

// The target a device is sent for the slider's targetC: within the range the
// device gives its CCD_TEMPERATURE value, where it gives one (min < max).
double deviceTarget(int targetC, const indi::PropertySnapshot& temperature);

class IndiCooler final : public SelfRegulatingCooler {
public:
    IndiCooler(indi::Client& client, std::string device);

    void read(CoolerHost& host) override;
    void drive(CoolerHost& host) override;

    // The device takes a power level (CCD_COOLER_POWER, writable): the window
    // offers Manual only then.
    bool acceptsPower() const;
    // The reason the newest command was not sent as asked, handed over once:
    // one line such as "CCD Simulator has no cooler switch (CCD_COOLER); it
    // keeps regulating to its last target", or "" when there is nothing new.
    // A newer reason replaces one not yet taken.
    // The window shows it in its warning panel.
    std::string takeProblem();

private:
    // What was last asked of the device: the mode and its value (the target
    // in degrees for Auto, the drive slider for Manual, 0 for Off).
    struct Command {
        CoolerMode mode = CoolerMode::Off;
        int value = 0;
        bool operator==(const Command&) const = default;
    };
    std::string sendAuto(int targetC);
    std::string sendOff();
    std::string sendManual(int drive);
    std::string coolerOn();
    void noteAlert();

    indi::Client& client_;
    std::string device_;
    std::optional<Command> sent_;
    // The target sent last, and the count of CCD_TEMPERATURE's updates
    // before it: a later alert answers it.
    struct Watch {
        std::uint64_t since = 0;
        double target = 0;
    };
    std::optional<Watch> watched_;
    std::string problem_;
};

}  // namespace vesto
