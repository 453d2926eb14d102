/*
 * Works out the sensor temperature for a given clock time from the start of the current
 * exponential segment. Changes of drive, ambient or target first run the regulation steps still
 * owed and then settle the segment, so the old values govern the time already past. Reading runs
 * the owed steps too, so it can change the state.
 */
#include "sim/cooler_model.h"

#include <algorithm>
#include <cmath>

namespace vesto::sim {

double CoolerModel::equilibrium(double drive, double ambient) {
    return ambient - kFullDriveDropC * drive / 255.0;
}

double CoolerModel::temperatureAt(std::uint64_t nowMs) const {
    // A clock replaced by an earlier one (tests) reads as no time passed.
    const double elapsed = nowMs > startMs_ ? static_cast<double>(nowMs - startMs_) : 0.0;
    const double target = equilibrium(drive_, ambient_);
    // Full drive from 20 degrees at ambient 20 aims at -20; after 60 s this gives -20 + 40 *
    // 0.368, about -5.3.
    return target + (startTemperature_ - target) * std::exp(-elapsed / kCoolerTimeConstantMs);
}

void CoolerModel::settle(std::uint64_t nowMs) {
    startTemperature_ = temperatureAt(nowMs);
    startMs_ = std::max(startMs_, nowMs);
}

std::uint8_t CoolerModel::regulatedDrive(double temperature) const {
    const double holding = (ambient_ - target_) * 255.0 / kFullDriveDropC;
    const double wanted = holding + kHX410Gain * (temperature - target_);
    // Rounded down first, so the final rounding cannot pass the limit: 50 percent gives 127, not
    // 128.
    const double limit = std::floor(255.0 * std::clamp(setup_.limitPercent, 0, 100) / 100.0);
    return static_cast<std::uint8_t>(std::lround(std::clamp(wanted, 0.0, limit)));
}

void CoolerModel::advanceRegulation(std::uint64_t nowMs) {
    if (!regulating_ || nowMs <= lastStepMs_) return;
    // Whole steps only; lastStepMs_ keeps the remainder, so 2500 ms run two steps and leave 500 ms
    // for the next call.
    std::uint64_t steps = (nowMs - lastStepMs_) / kHX410StepMs;
    if (steps > kHX410MaxCatchUpSteps) {
        // Hold the present drive over the silence beyond the catch-up window.
        lastStepMs_ = nowMs - kHX410MaxCatchUpSteps * kHX410StepMs;
        settle(lastStepMs_);
        steps = kHX410MaxCatchUpSteps;
    }
    for (std::uint64_t i = 0; i < steps; ++i) {
        lastStepMs_ += kHX410StepMs;
        settle(lastStepMs_);
        drive_ = regulatedDrive(startTemperature_);
    }
}

void CoolerModel::setDrive(std::uint64_t nowMs, std::uint8_t drive) {
    advanceRegulation(nowMs);
    settle(nowMs);
    drive_ = drive;
    regulating_ = false;
}

void CoolerModel::setAmbient(std::uint64_t nowMs, double ambient) {
    advanceRegulation(nowMs);
    settle(nowMs);
    ambient_ = ambient;
}

void CoolerModel::setupHX410(const HX410Setup& setup) {
    setup_ = setup;
}

void CoolerModel::regulateTo(std::uint64_t nowMs, double target) {
    advanceRegulation(nowMs);
    settle(nowMs);
    target_ = target;
    // A new target during regulation keeps the rhythm of the steps.
    if (!regulating_) lastStepMs_ = startMs_;
    regulating_ = true;
    drive_ = regulatedDrive(startTemperature_);
}

CoolerReading CoolerModel::read(std::uint64_t nowMs) {
    advanceRegulation(nowMs);
    return {temperatureAt(nowMs), drive_};
}

}  // namespace vesto::sim
