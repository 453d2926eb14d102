#pragma once
// The thermo-electric cooler behind the CCD. The sensor relaxes towards
// ambient - kFullDriveDropC * drive / 255 with one time constant; between two
// changes of the drive (or of the ambient temperature) the temperature is the
// exact exponential solution, so any clock, real or virtual, gives the same
// curve, and a regulation run against it repeats to the last digit.
//
// Two modules reach it. The HX530 path sets the drive directly. The HX410
// module regulates by itself once given a target: every kHX410StepMs it sets
// the drive that would hold the target at equilibrium plus kHX410Gain drive
// steps per degree of error, limited to 0..255 (or the limit set up).
#include <cstdint>

namespace vesto::sim {

inline constexpr double kAmbientC = 20.0;
inline constexpr double kFullDriveDropC = 40.0;
inline constexpr double kCoolerTimeConstantMs = 60'000.0;
inline constexpr std::uint64_t kHX410StepMs = 1'000;
inline constexpr double kHX410Gain = 12.0;
// Catching up after a long silence runs at most this many regulation steps;
// the module has settled long before.
inline constexpr std::uint64_t kHX410MaxCatchUpSteps = 86'400;

struct CoolerReading {
    double temperature;
    std::uint8_t drive;
};

// The module's three set-up values, kept as sent: the first is the drive
// limit in percent; the other two are kept but do not change the regulation.
struct HX410Setup {
    int limitPercent = 100;
    int second = 0;
    int third = 0;
};

class CoolerModel {
public:
    // Equilibrium temperature for a drive.
    static double equilibrium(double drive, double ambient = kAmbientC);

    // The air around the camera: from now on the sensor relaxes towards the
    // new equilibrium (a camera carried out into the cold night).
    void setAmbient(std::uint64_t nowMs, double ambient);
    double ambient() const { return ambient_; }

    // Sets the drive from the HX530 side; stops the module's own regulation.
    void setDrive(std::uint64_t nowMs, std::uint8_t drive);
    void setupHX410(const HX410Setup& setup);
    // The HX410 module regulates towards target from now on.
    void regulateTo(std::uint64_t nowMs, double target);
    CoolerReading read(std::uint64_t nowMs);

    bool regulating() const { return regulating_; }
    double target() const { return target_; }
    const HX410Setup& hx410Setup() const { return setup_; }

private:
    double temperatureAt(std::uint64_t nowMs) const;
    // Moves the start of the current exponential segment to nowMs.
    void settle(std::uint64_t nowMs);
    void advanceRegulation(std::uint64_t nowMs);
    std::uint8_t regulatedDrive(double temperature) const;

    double ambient_ = kAmbientC;
    double startTemperature_ = kAmbientC;
    std::uint64_t startMs_ = 0;
    std::uint8_t drive_ = 0;
    bool regulating_ = false;
    double target_ = 0.0;
    std::uint64_t lastStepMs_ = 0;
    HX410Setup setup_;
};

}  // namespace vesto::sim
