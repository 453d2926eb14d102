/*
 * Drives a simulated seven-slot filter wheel with made-up millisecond times passed to each call,
 * so no test waits. A command sets the target, and position and movement are then asked for at
 * later times. One slot takes 1500 ms.
 */
#include "sim/wheel_model.h"

#include <gtest/gtest.h>

namespace vesto::sim {
namespace {

constexpr std::uint64_t kStart = 1'000'000;

TEST(WheelModel, TurnsOneSlotPerStepTime) {
    WheelModel wheel;
    EXPECT_FALSE(wheel.moving(kStart));
    wheel.command(kStart, 3);
    EXPECT_EQ(wheel.target(), 3);
    EXPECT_TRUE(wheel.moving(kStart));
    EXPECT_DOUBLE_EQ(wheel.positionAt(kStart + 1'500), 1.0);
    EXPECT_TRUE(wheel.moving(kStart + 4'499));
    EXPECT_FALSE(wheel.moving(kStart + 4'500));
    EXPECT_DOUBLE_EQ(wheel.positionAt(kStart + 60'000), 3.0);
}

TEST(WheelModel, TakesTheShortWayRound) {
    struct Case {
        std::uint8_t from, to;
        std::uint64_t travelMs;
        double halfway;
    };
    // Halfway from 0 back to 6 is -0.5, which reads as 6.5 on the ring. Three slots is the longest
    // trip.
    const Case cases[] = {
        {0, 6, 1'500, 6.5},  // one step backwards over slot 0
        {6, 0, 1'500, 6.5}, {1, 4, 4'500, 2.5}, {5, 1, 4'500, 6.5},  // 5 -> 6 -> 0 -> 1
        {2, 2, 0, 2.0},
    };
    for (const Case& c : cases) {
        WheelModel wheel;
        wheel.command(kStart, c.from);
        // 100 s is ample for the first move to end, so the second starts from rest.
        const std::uint64_t t0 = kStart + 100'000;
        wheel.command(t0, c.to);
        EXPECT_EQ(wheel.moving(t0 + c.travelMs), false) << int(c.from) << "->" << int(c.to);
        if (c.travelMs > 0) {
            EXPECT_TRUE(wheel.moving(t0 + c.travelMs - 1));
        }
        EXPECT_DOUBLE_EQ(wheel.positionAt(t0 + c.travelMs / 2), c.halfway)
            << int(c.from) << "->" << int(c.to);
    }
}

TEST(WheelModel, RepeatingTheCommandDoesNotDelayArrival) {
    WheelModel wheel;
    wheel.command(kStart, 3);
    wheel.command(kStart + 1'000, 3);  // the program sends every move twice, 1 s apart
    EXPECT_TRUE(wheel.moving(kStart + 4'499));
    // A restart at the second command would have moved arrival to 5500 ms.
    EXPECT_FALSE(wheel.moving(kStart + 4'501));
}

TEST(WheelModel, ANewTargetTakesOverMidway) {
    WheelModel wheel;
    wheel.command(kStart, 3);
    wheel.command(kStart + 1'500, 0);  // at slot 1: one step back
    EXPECT_FALSE(wheel.moving(kStart + 3'000));
    EXPECT_DOUBLE_EQ(wheel.positionAt(kStart + 3'000), 0.0);
}

// Slots run from 0 to 6, so 7 must leave both target and position alone.
TEST(WheelModel, SlotsBeyondTheRingAreIgnored) {
    WheelModel wheel;
    wheel.command(kStart, 2);
    wheel.command(kStart + 10'000, 7);
    EXPECT_FALSE(wheel.moving(kStart + 10'000));
    EXPECT_EQ(wheel.target(), 2);
    EXPECT_DOUBLE_EQ(wheel.positionAt(kStart + 10'000), 2.0);
}

}  // namespace
}  // namespace vesto::sim
