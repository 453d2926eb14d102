#include "automation/cooler_control.h"

#include <algorithm>
#include <cmath>

#include "app/app_state.h"
#include "driver/camera_driver.h"
#include "platform/text_format.h"

namespace vesto {
namespace {

const char* device() {
    return App.DeviceName ? App.DeviceName : "";
}

// The drive moves in tenths and is kept on that grid, so that ten steps of
// 0.1 make exactly one whole step of the sent drive (added up as they come,
// 0.1 ten times falls short of 1 and the sent drive would wait a run more).
double onTenths(double drive) {
    return std::round(drive * 10.0) / 10.0;
}

std::uint8_t sentDrive(double drive) {
    return static_cast<std::uint8_t>(std::clamp(static_cast<int>(drive), 0, kFullDrive));
}

void sendDrive(CoolerHost& host, std::uint8_t drive) {
    host.setDrivePosition(drive);
    setHX530FromInterrupt(device(), drive, kHX530DriveRegister);
}

void readHX530(CoolerHost& host) {
    const std::int16_t raw = getHX530FromInterrupt(device());
    // The module counts in steps of 1.024 mV; the reading is kept in whole millivolts.
    const auto m = static_cast<std::int16_t>(static_cast<std::int32_t>(raw * 1.024));
    const double degrees = mVToDegree(m);
    host.showMainTemperature(temperatureText(degrees));
    host.showCoolerPanel(kMilliVoltPanel, std::to_string(m) + "mV");
    host.showCoolerPanel(kTemperaturePanel, temperatureText(degrees));
    host.showCoolerPanel(kPowerPanel, powerText(App.TecPower));
    App.CcdMilliVolts = m;
    App.CcdTemperature = degrees;
    App.CcdTemperatureDevice = App.DeviceName;
    plotReading(host);
}

void readHX410(CoolerHost& host) {
    double degrees = 0.0;
    std::uint8_t drive = 0;
    getHX410_CurrentTemp_Interrupt(device(), &degrees, &drive);
    // A reading outside the sensor's range (or no number at all) is dropped whole.
    if (!(degrees > kHX410LowestReading && degrees < kHX410HighestReading)) return;
    App.CcdTemperature = degrees;
    App.TecPower = drive;
    App.CcdMilliVolts = static_cast<std::int32_t>(DegreeTomV(degrees));
    App.CcdTemperatureDevice = App.DeviceName;
    host.showMainTemperature(temperatureText(degrees));
    host.showCoolerPanel(kTemperaturePanel, temperatureText(degrees));
    host.setDrivePosition(static_cast<int>(App.TecPower));
    host.showCoolerPanel(kPowerPanel, powerText(App.TecPower));
    plotReading(host);
}

// Auto Control of an HX530 camera: one regulation run on the last reading.
void regulate(CoolerHost& host) {
    const int target = targetOf(host.targetPosition());
    const double cap = std::min(host.driveMaximum(), kFullDrive);
    // Under TEC protection the regulated drive stays below the protected
    // maximum too, not only the slider: a drive left above it comes down now.
    if (App.TecPower > cap) {
        App.TecPower = cap;
        sendDrive(host, sentDrive(cap));
    }
    const RegulationStep step =
        regulationStep(App.CcdMilliVolts, App.TecPower, target, cap, &DegreeTomV);
    App.TecPower = step.drive;
    if (step.raised) sendDrive(host, step.sentAfterRaise);
    if (step.lowered) sendDrive(host, step.sentAfterLower);
}

}  // namespace

RegulationStep regulationStep(double m, double drive, int targetC, double cap,
                              double (*toMillivolts)(double)) {
    RegulationStep step;
    for (const RegulationRow& row : kRaiseRows) {
        if (m > toMillivolts(targetC + row.offsetC)) {
            drive = std::min(onTenths(drive + row.step), cap);
            step.raised = true;
            step.sentAfterRaise = sentDrive(drive);
            break;
        }
    }
    // Looked at whatever the raise did; both cannot hold for one reading.
    for (const RegulationRow& row : kLowerRows) {
        if (m < toMillivolts(targetC + row.offsetC)) {
            drive = std::max(onTenths(drive + row.step), 0.0);
            step.lowered = true;
            step.sentAfterLower = sentDrive(drive);
            break;
        }
    }
    step.drive = drive;
    return step;
}

int targetOf(int sliderPosition) {
    return sliderPosition - kTargetSliderOffset;
}

int hx410Target(int sliderPosition) {
    return std::max(targetOf(sliderPosition), kHX410LowestTarget);
}

std::string temperatureText(double degrees) {
    return formatTenths(degrees) + "C";
}

std::string powerText(double drive) {
    return powerPercentText(drive * 100.0 / kFullDrive);
}

std::string powerPercentText(double percent) {
    return "Power:" + formatTenths(percent) + "%";
}

int plotRow(std::int32_t millivolts) {
    return (200 - millivolts) / 10;
}

void plotReading(CoolerHost& host) {
    host.plotLineTo(App.TempPlotColumn, plotRow(App.CcdMilliVolts));
}

void ReadCooler(CoolerHost& host) {
    if (App.Model.TempModuleHX530) readHX530(host);
    if (App.Model.TempModuleHX410) readHX410(host);
}

void DriveCooler(CoolerHost& host) {
    App.RegulationPhase = 1 - App.RegulationPhase;
    if (App.Model.TempModuleHX530) {
        switch (host.coolerMode()) {
            case CoolerMode::Off:
                // The slider keeps its place; only the drive goes to zero.
                setHX530FromInterrupt(device(), 0, kHX530DriveRegister);
                App.TecPower = 0.0;
                App.CoolerTarget.reset();
                break;
            case CoolerMode::Manual:
                App.TecPower = host.drivePosition();
                setHX530FromInterrupt(device(), sentDrive(App.TecPower), kHX530DriveRegister);
                App.CoolerTarget.reset();
                break;
            case CoolerMode::Auto:
                App.CoolerTarget = targetOf(host.targetPosition());
                if (App.RegulationPhase == 0) regulate(host);
                break;
        }
    }
    if (App.Model.TempModuleHX410) {
        // The module regulates by itself; what it answers is shown at the next reading.
        const int target = hx410Target(host.targetPosition());
        double degrees = 0.0;
        std::uint8_t drive = 0;
        TempControl_HX410(device(), target, &degrees, &drive);
        App.CoolerTarget = target;
    }
}

}  // namespace vesto
