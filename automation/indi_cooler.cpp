/*
 * Turns the cooler mode and sliders into INDI property commands, and the device's stored
 * properties back into readings. The two directions share state: drive() remembers its last
 * command and, for Auto, leaves a watch on the target it sent, which read() checks for an alert
 * before it shows a reading. Problems from either side land in one string, which takeProblem()
 * empties as it hands it over.
 */
#include "automation/indi_cooler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "app/app_state.h"
#include "driver/camera_driver.h"
#include "driver/indi_camera.h"
#include "platform/text_format.h"

namespace vesto {
namespace {

constexpr const char* kCoolerSwitch = "CCD_COOLER";
constexpr const char* kTemperature = "CCD_TEMPERATURE";

}  // namespace

double deviceTarget(int targetC, const indi::PropertySnapshot& temperature) {
    const indi::NumberElement* n = temperature.number("CCD_TEMPERATURE_VALUE");
    // A missing element or an empty range such as 0 to 0 leaves the target as asked. The test also
    // keeps std::clamp from getting a minimum above its maximum.
    if (n == nullptr || !(n->min < n->max)) return targetC;
    return std::clamp<double>(targetC, n->min, n->max);
}

IndiCooler::IndiCooler(indi::Client& client, std::string device)
    : client_(client), device_(std::move(device)) {}

bool IndiCooler::acceptsPower() const {
    return indi::acceptsCoolerPower(client_, device_);
}

std::string IndiCooler::takeProblem() {
    return std::exchange(problem_, std::string());
}

void IndiCooler::read(CoolerHost& host) {
    // Copies kept from before a loss or a device's leaving are no reading.
    if (!client_.connected() || !client_.device(device_)) return;
    // Comes before the temperature checks, so an alert is noted even when there is no usable
    // reading.
    noteAlert();
    const std::optional<double> degrees = indi::temperature(client_, device_);
    if (!degrees || !std::isfinite(*degrees)) return;
    std::optional<double> percent = indi::coolerPower(client_, device_);
    // A power value that is not finite is dropped alone: the temperature is still shown, and
    // App.TecPower keeps its former value.
    if (percent && !std::isfinite(*percent)) percent.reset();
    if (percent) percent = std::clamp(*percent, 0.0, 100.0);
    App.CcdTemperature = *degrees;
    App.CcdMilliVolts = static_cast<std::int32_t>(DegreeTomV(*degrees));
    if (percent) App.TecPower = *percent * kFullDrive / 100.0;
    host.showMainTemperature(temperatureText(*degrees));
    host.showCoolerPanel(kTemperaturePanel, temperatureText(*degrees));
    if (percent) host.showCoolerPanel(kPowerPanel, powerPercentText(*percent));
    plotReading(host);
}

void IndiCooler::drive(CoolerHost& host) {
    const CoolerMode mode = host.coolerMode();
    Command wanted{mode, 0};
    if (mode == CoolerMode::Auto) wanted.value = targetOf(host.targetPosition());
    if (mode == CoolerMode::Manual) wanted.value = host.drivePosition();
    if (wanted == sent_) return;
    // Stored before the send and whatever its outcome, so a failed command also stops the repeats
    // at the test above.
    sent_ = wanted;
    watched_.reset();
    std::string problem;
    switch (mode) {
        case CoolerMode::Auto:
            problem = sendAuto(wanted.value);
            break;
        case CoolerMode::Off:
            problem = sendOff();
            break;
        case CoolerMode::Manual:
            problem = sendManual(wanted.value);
            break;
    }
    if (!problem.empty()) problem_ = std::move(problem);
}

std::string IndiCooler::sendAuto(int targetC) {
    // Taken before the send, because its update count is the baseline of the watch: an answer
    // arriving right after the send must count as newer.
    const indi::PropertySnapshot before = client_.property(device_, kTemperature);
    const double target = deviceTarget(targetC, before);
    std::string note;
    // With a device range of -40 to 30, a slider target of -50 is sent as -40 and noted as the
    // lowest. The note is returned only when both sends succeed; an error takes its place.
    if (target != targetC)
        note = device_ + " regulates to " + temperatureText(target) + " at the " +
               (target > targetC ? "lowest" : "highest");
    if (std::string e = indi::setTemperatureTarget(client_, device_, target); !e.empty()) return e;
    watched_ = Watch{before.updates, target};
    App.CoolerTarget = target;
    if (std::string e = coolerOn(); !e.empty()) return e;
    return note;
}

std::string IndiCooler::sendOff() {
    App.CoolerTarget.reset();
    if (!client_.property(device_, kCoolerSwitch).present)
        return device_ +
               " has no cooler switch (CCD_COOLER); it keeps regulating to its last "
               "target";
    return indi::setCooler(client_, device_, false);
}

std::string IndiCooler::sendManual(int drive) {
    App.CoolerTarget.reset();
    if (!acceptsPower()) return device_ + " accepts no cooler power level; use Auto Control";
    // With a full drive of 255, a slider at 51 gives 20 percent.
    const double percent = std::clamp(drive, 0, kFullDrive) * 100.0 / kFullDrive;
    if (std::string e = indi::setCoolerPower(client_, device_, percent); !e.empty()) return e;
    return coolerOn();
}

// The device's answers since the target was sent: the first alert (a target
// refused, a cooler failing) is the window's to show, once.
void IndiCooler::noteAlert() {
    if (!watched_) return;
    const indi::PropertySnapshot p = client_.property(device_, kTemperature);
    // An alert that already stood when the target was sent has no newer update count, so it is not
    // taken as the answer.
    if (p.updates <= watched_->since || p.state != indi::PropertyState::Alert) return;
    const std::string why = client_.lastMessage(device_);
    problem_ = device_ + " did not regulate to " + temperatureText(watched_->target) +
               (why.empty() ? "" : ": " + why);
    watched_.reset();
}

// Where the device has the switch and it is off; a device without one runs
// its cooler whenever it regulates.
std::string IndiCooler::coolerOn() {
    const indi::PropertySnapshot s = client_.property(device_, kCoolerSwitch);
    if (!s.present || s.switchOn("COOLER_ON")) return {};
    return indi::setCooler(client_, device_, true);
}

}  // namespace vesto
