/*
 * Works out the wheel's position from the last accepted command alone: command stores start,
 * signed travel and time, and the queries interpolate from these, so nothing has to be stepped
 * between calls.
 */
#include "sim/wheel_model.h"

#include <cmath>

namespace vesto::sim {
namespace {

double wrap(double position) {
    double p = std::fmod(position, static_cast<double>(kWheelSlots));
    if (p < 0) p += kWheelSlots;
    // fmod can leave a value that rounds up to the full ring.
    return p >= kWheelSlots ? 0.0 : p;
}

}  // namespace

double WheelModel::positionAt(std::uint64_t nowMs) const {
    const double duration = std::fabs(travel_) * kWheelStepMs;
    const double elapsed = nowMs > startMs_ ? static_cast<double>(nowMs - startMs_) : 0.0;
    // Also catches zero travel, which would otherwise divide 0 by 0 below.
    if (elapsed >= duration) return target_;
    return wrap(startPosition_ + travel_ * (elapsed / duration));
}

bool WheelModel::moving(std::uint64_t nowMs) const {
    const double elapsed = nowMs > startMs_ ? static_cast<double>(nowMs - startMs_) : 0.0;
    return elapsed < std::fabs(travel_) * kWheelStepMs;
}

void WheelModel::command(std::uint64_t nowMs, std::uint8_t slot) {
    if (slot >= kWheelSlots) return;
    // Taken before the fields below change, because positionAt reads them.
    const double from = positionAt(nowMs);
    double travel = static_cast<double>(slot) - from;
    // The short way round.
    if (travel > kWheelSlots / 2.0) travel -= kWheelSlots;
    // From 6 to slot 1, the difference -5 becomes +2, by way of 0.
    if (travel < -kWheelSlots / 2.0) travel += kWheelSlots;
    startPosition_ = from;
    travel_ = travel;
    startMs_ = nowMs;
    target_ = slot;
}

}  // namespace vesto::sim
