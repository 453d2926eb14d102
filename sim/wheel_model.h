#pragma once
// The filter wheel: seven slots on a ring, turned the short way round at a
// constant kWheelStepMs per slot. A command that arrives while the wheel
// turns takes over from wherever the wheel is at that moment, so repeating
// the same command does not delay the arrival.
#include <cstdint>

namespace vesto::sim {

inline constexpr int kWheelSlots = 7;
inline constexpr double kWheelStepMs = 1'500.0;

class WheelModel {
public:
    // Slots beyond the ring are not reachable; the wheel ignores them.
    void command(std::uint64_t nowMs, std::uint8_t slot);
    bool moving(std::uint64_t nowMs) const;
    // Position in slots, 0 <= position < kWheelSlots; fractional while moving.
    double positionAt(std::uint64_t nowMs) const;
    std::uint8_t target() const { return target_; }

private:
    double startPosition_ = 0.0;
    double travel_ = 0.0;  // signed slots from startPosition_ to target_
    std::uint64_t startMs_ = 0;
    std::uint8_t target_ = 0;
};

}  // namespace vesto::sim
