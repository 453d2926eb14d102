#pragma once
// Temperature control: reading the CCD temperature and driving its
// thermo-electric cooler, once each every two seconds from the supervisor
// tick.
//
// How it moves. A reading tick asks the camera's module for the sensor: the
// HX530 module gives a raw thermistor value (x 1.024 = millivolts), the HX410
// module the temperature and the drive it chose itself. The reading becomes
// CcdTemperature and CcdMilliVolts, is shown and extends the plot. A control
// tick then acts on the last reading: for an HX530 camera by the mode the
// temperature window shows - TEC OFF sends drive 0, Manual sends the drive
// slider, Auto Control steps the drive (every second control tick) by the
// regulation rows below until the reading lies within half a degree of the
// target; an HX410 camera is handed its target and regulates by itself.
//
// The window (or the command line) is a CoolerHost: it says which mode is
// checked and where the sliders stand, and shows the texts and the plot.
#include <array>
#include <cstdint>
#include <string>

namespace vesto {

enum class CoolerMode : std::uint8_t { Off, Manual, Auto };

// The temperature window as the cooler steps see it.
class CoolerHost {
public:
    virtual ~CoolerHost() = default;
    // The checked mode button.
    virtual CoolerMode coolerMode() = 0;
    // The drive slider (TrackBarPWM), 0 to its maximum.
    virtual int drivePosition() = 0;
    virtual void setDrivePosition(int position) = 0;
    // The largest drive the slider allows: 255, or 180 under TEC protection.
    virtual int driveMaximum() = 0;
    // The target slider (TrackBarTEMP), 0-80 for -50 ... +30 degrees.
    virtual int targetPosition() = 0;
    // Panel 5 of the main window's status bar.
    virtual void showMainTemperature(const std::string& text) = 0;
    // Panel 0 (temperature), 1 (millivolts) or 3 (drive) of the window's status bar.
    virtual void showCoolerPanel(int panel, const std::string& text) = 0;
    // A line with the plot's pen from its last point to (x, y).
    virtual void plotLineTo(int x, int y) = 0;
};

inline constexpr int kFullDrive = 255;
inline constexpr int kProtectedDrive = 180;  // about 70 % of the full drive
inline constexpr int kTargetSliderOffset = 50;
inline constexpr int kHX410LowestTarget = -30;
// The constant second argument of every HX530 drive command.
inline constexpr std::uint8_t kHX530DriveRegister = 255;
inline constexpr int kTemperaturePanel = 0;
inline constexpr int kMilliVoltPanel = 1;
inline constexpr int kPowerPanel = 3;

// An HX410 reading counts only strictly inside these bounds.
inline constexpr double kHX410LowestReading = -50.0;
inline constexpr double kHX410HighestReading = 50.0;

// The stepwise regulation: the first row whose comparison holds moves the
// drive by its step. Raising and lowering are looked at one after the other
// on the same reading; between the two innermost rows is the dead band.
struct RegulationRow {
    double offsetC;  // the threshold is DegreeTomV(target + offsetC)
    double step;     // added to the drive
};
inline constexpr std::array<RegulationRow, 3> kRaiseRows{{{5.0, 5.0}, {1.0, 1.0}, {0.5, 0.1}}};
inline constexpr std::array<RegulationRow, 3> kLowerRows{
    {{-5.0, -5.0}, {-1.0, -1.0}, {-0.5, -0.1}}};

struct RegulationStep {
    double drive = 0.0;    // the new drive
    bool raised = false;   // a raise row acted (its drive was sent)
    bool lowered = false;  // a lower row acted (its drive was sent)
    std::uint8_t sentAfterRaise = 0;
    std::uint8_t sentAfterLower = 0;
};

// One run of the regulation on the last reading m (millivolts): P is the
// drive, targetC the target, cap the highest drive allowed. toMillivolts is
// the driver's DegreeTomV.
RegulationStep regulationStep(double m, double drive, int targetC, double cap,
                              double (*toMillivolts)(double));

// The target the slider gives, and the one handed to an HX410 module.
int targetOf(int sliderPosition);
int hx410Target(int sliderPosition);

// "##.#" of a temperature with "C": "-9.8C", "20C".
std::string temperatureText(double degrees);
// "Power:" and "##.#" of drive x 100 / 255 with "%": "Power:74.7%".
std::string powerText(double drive);
// The same text of a power given in percent.
std::string powerPercentText(double percent);
// The plot row of a reading: (200 - mV) div 10, truncated towards zero.
int plotRow(std::int32_t millivolts);
// The line to the last reading (CcdMilliVolts) at the plot's column.
void plotReading(CoolerHost& host);

// The reading tick: reads the camera's module, shows and plots the reading.
void ReadCooler(CoolerHost& host);
// The control tick: drives the cooler by the mode, or hands the HX410 its target.
void DriveCooler(CoolerHost& host);

}  // namespace vesto
