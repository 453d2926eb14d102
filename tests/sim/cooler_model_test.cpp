/*
 * Checks a cooler whose temperature moves exponentially towards an equilibrium set by the drive
 * and the room. Times are passed in by the caller, so hours of cooling are computed without
 * waiting. A change of drive, target or room starts a new curve from the temperature reached at
 * that moment, and a reading evaluates the curve. In regulation the model picks the drive itself,
 * until a drive is set by hand.
 */
#include "sim/cooler_model.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vesto::sim {
namespace {

constexpr std::uint64_t kStart = 1'000'000;
// The cast drops a fraction of a millisecond, so the 1e-9 comparisons at one time constant count
// on a whole number.
constexpr auto kTau = static_cast<std::uint64_t>(kCoolerTimeConstantMs);

TEST(CoolerModel, EquilibriumFollowsTheDrive) {
    // Full drive takes 40 degrees off the ambient 20, in proportion to drive / 255; half of it,
    // 127.5, gives 20 - 20 = 0.
    EXPECT_DOUBLE_EQ(CoolerModel::equilibrium(0), 20.0);
    EXPECT_DOUBLE_EQ(CoolerModel::equilibrium(255), -20.0);
    EXPECT_DOUBLE_EQ(CoolerModel::equilibrium(127.5), 0.0);
}

TEST(CoolerModel, StartsAtAmbientWithTheCoolerOff) {
    CoolerModel cooler;
    const CoolerReading r = cooler.read(kStart);
    EXPECT_DOUBLE_EQ(r.temperature, 20.0);
    EXPECT_EQ(r.drive, 0);
}

TEST(CoolerModel, CoolsAndWarmsWithOneTimeConstant) {
    CoolerModel cooler;
    cooler.setDrive(kStart, 255);
    EXPECT_DOUBLE_EQ(cooler.read(kStart).temperature, 20.0);
    // After one time constant 1 - 1/e of the 40 degree drop is done.
    EXPECT_NEAR(cooler.read(kStart + kTau).temperature, 20.0 - 40.0 * (1 - std::exp(-1.0)), 1e-9);
    // After ten time constants 40 * exp(-10), about 0.002 degrees, is left, well within the
    // tolerance.
    EXPECT_NEAR(cooler.read(kStart + 10 * kTau).temperature, -20.0, 0.01);
    EXPECT_EQ(cooler.read(kStart + 10 * kTau).drive, 255);

    // Off again: back towards ambient from where it was.
    const double cold = cooler.read(kStart + 10 * kTau).temperature;
    cooler.setDrive(kStart + 10 * kTau, 0);
    EXPECT_NEAR(cooler.read(kStart + 11 * kTau).temperature, 20.0 + (cold - 20.0) * std::exp(-1.0),
                1e-9);
    EXPECT_NEAR(cooler.read(kStart + 20 * kTau).temperature, 20.0, 0.01);
}

TEST(CoolerModel, ReadingsDoNotChangeTheCurve) {
    CoolerModel often;
    CoolerModel once;
    often.setDrive(kStart, 128);
    once.setDrive(kStart, 128);
    // Reads every two seconds on one model and not at all on the other. The results agree only if
    // a reading does not carry rounding over into the next.
    for (std::uint64_t t = kStart; t < kStart + 5 * kTau; t += 2'000) often.read(t);
    EXPECT_DOUBLE_EQ(often.read(kStart + 5 * kTau).temperature,
                     once.read(kStart + 5 * kTau).temperature);
}

TEST(CoolerModel, HX410RegulatesToItsTarget) {
    struct Case {
        double target;
        int limitPercent;
        double expected;  // where the temperature settles
    };
    const Case cases[] = {
        {-10.0, 100, -10.0},
        {5.0, 100, 5.0},
        {-30.0, 100, -20.0},  // beyond full drive: the cooler gives what it can
        {-10.0, 50, CoolerModel::equilibrium(127)},  // the drive limit holds it back
    };
    // A limit of 50 percent allows 255 * 50 / 100 = 127 in whole numbers. That drive settles at
    // about 0.08 degrees, far above the target of -10.
    for (const Case& c : cases) {
        CoolerModel cooler;
        cooler.setupHX410({c.limitPercent, -10, 4});
        cooler.regulateTo(kStart, c.target);
        EXPECT_TRUE(cooler.regulating());
        const CoolerReading r = cooler.read(kStart + 20 * kTau);
        // The drive is whole steps of 40/255 degrees; rounding leaves less than one.
        EXPECT_NEAR(r.temperature, c.expected, 0.16) << c.target;
        EXPECT_LE(r.drive, 255 * c.limitPercent / 100) << c.target;
    }
}

TEST(CoolerModel, HX410DrivesHardWhileFarFromTheTarget) {
    CoolerModel cooler;
    cooler.regulateTo(kStart, -10.0);
    EXPECT_EQ(cooler.read(kStart).drive, 255);
    // Holding -10 in a room of 20 takes 30 of the 40 degrees, a drive of about 191, so the full
    // drive of the start has to fall.
    EXPECT_LT(cooler.read(kStart + 20 * kTau).drive, 255);
}

TEST(CoolerModel, SettingTheDriveStopsTheModuleRegulating) {
    CoolerModel cooler;
    cooler.regulateTo(kStart, -10.0);
    cooler.setDrive(kStart + 1'000, 40);
    EXPECT_FALSE(cooler.regulating());
    // Regulation still at work would have moved the drive away from 40 by now.
    EXPECT_EQ(cooler.read(kStart + 20 * kTau).drive, 40);
    EXPECT_NEAR(cooler.read(kStart + 40 * kTau).temperature, CoolerModel::equilibrium(40), 0.01);
}

TEST(CoolerModel, AColderRoomMovesTheEquilibriumFromThatMomentOn) {
    CoolerModel cooler;
    cooler.setDrive(kStart, 255);
    const double before = cooler.read(kStart + kTau).temperature;
    cooler.setAmbient(kStart + kTau, 5.0);
    EXPECT_DOUBLE_EQ(cooler.read(kStart + kTau).temperature, before);  // no jump
    const double target = CoolerModel::equilibrium(255, 5.0);
    EXPECT_DOUBLE_EQ(target, -35.0);
    EXPECT_NEAR(cooler.read(kStart + 2 * kTau).temperature,
                target + (before - target) * std::exp(-1.0), 1e-9);

    // The HX410 module holds its target in the colder room with less drive.
    CoolerModel warm, cold;
    // With the drive at 0 for 20 time constants this model settles at 5 degrees before both start
    // to regulate. It then needs 15 of the 40 degrees, a drive of about 96, where the warm one
    // needs about 191.
    cold.setAmbient(kStart, 5.0);
    cold.setDrive(kStart, 0);
    cold.setAmbient(kStart + 20 * kTau, 5.0);
    warm.regulateTo(kStart + 20 * kTau, -10.0);
    cold.regulateTo(kStart + 20 * kTau, -10.0);
    EXPECT_NEAR(cold.read(kStart + 40 * kTau).temperature, -10.0, 0.16);
    EXPECT_LT(cold.read(kStart + 40 * kTau).drive, warm.read(kStart + 40 * kTau).drive);
}

TEST(CoolerModel, AClockThatWentBackReadsAsNoTimePassed) {
    CoolerModel cooler;
    cooler.setDrive(kStart, 255);
    const double t = cooler.read(kStart + kTau).temperature;
    // Setting the same drive again makes this moment the start of the curve, so the reading below
    // lies before it. Times are unsigned, and a plain difference would wrap to a huge span.
    cooler.setDrive(kStart + kTau, 255);
    EXPECT_DOUBLE_EQ(cooler.read(kStart).temperature, t);
}

}  // namespace
}  // namespace vesto::sim
