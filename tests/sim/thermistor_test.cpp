/*
 * Checks the conversion between temperature and bridge voltage in both directions: the balance
 * point, values worked out from the formula, the round trip, and voltages beyond what the bridge
 * can give.
 */
#include "sim/thermistor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vesto::sim {
namespace {

TEST(Thermistor, BridgeIsBalancedAt25Degrees) {
    EXPECT_NEAR(thermistorMillivolts(25.0), 0.0, 1e-9);
    EXPECT_NEAR(thermistorDegrees(0.0), 25.0, 1e-9);
}

TEST(Thermistor, HandComputedPoints) {
    // R(T) = 10k * exp(3950 * (1/T - 1/298.15)); V = 3300 * (10k / (R + 10k) - 0.5).
    const double r = 10'000.0 * std::exp(3950.0 * (1.0 / 253.15 - 1.0 / 298.15));
    EXPECT_NEAR(thermistorMillivolts(-20.0), 3300.0 * (10'000.0 / (r + 10'000.0) - 0.5), 1e-9);
    EXPECT_NEAR(thermistorMillivolts(-50.0), -1612.0, 1.0);
    EXPECT_NEAR(thermistorMillivolts(50.0), 779.0, 1.0);
}

TEST(Thermistor, RisingAndExactlyInvertedOverTheWorkingRange) {
    double previous = thermistorMillivolts(-50.0) - 1.0;
    // Counting in whole hundredths keeps rounding errors from adding up over the 10,001 points.
    for (int i = -5000; i <= 5000; ++i) {
        const double degrees = i / 100.0;
        const double mv = thermistorMillivolts(degrees);
        EXPECT_GT(mv, previous) << degrees;
        EXPECT_NEAR(thermistorDegrees(mv), degrees, 1e-9) << degrees;
        previous = mv;
    }
}

TEST(Thermistor, ReadingsOutsideTheBridgeStayFinite) {
    EXPECT_NEAR(thermistorDegrees(-5'000.0), kThermistorMinC, 1e-9);
    EXPECT_NEAR(thermistorDegrees(5'000.0), kThermistorMaxC, 1e-9);
    // -1650 mV is the limit for an infinite resistance, where the inverse has no finite solution.
    EXPECT_NEAR(thermistorDegrees(-1'650.0), kThermistorMinC, 1e-9);
}

}  // namespace
}  // namespace vesto::sim
