/*
 * Converts between temperature and bridge voltage through the thermistor's resistance and the Beta
 * equation, each function running the other's steps backwards.
 */
#include "sim/thermistor.h"

#include <algorithm>
#include <cmath>

namespace vesto::sim {
namespace {

constexpr double kKelvin = 273.15;
constexpr double kT25 = 25.0 + kKelvin;

}  // namespace

double thermistorMillivolts(double degrees) {
    const double kelvin = degrees + kKelvin;
    const double resistance =
        kThermistorR25 * std::exp(kThermistorBeta * (1.0 / kelvin - 1.0 / kT25));
    const double fraction = kBridgeResistor / (resistance + kBridgeResistor);
    return kBridgeSupplyMv * (fraction - 0.5);
}

double thermistorDegrees(double millivolts) {
    static const double lowest = thermistorMillivolts(kThermistorMinC);
    static const double highest = thermistorMillivolts(kThermistorMaxC);
    // Both limits give fractions strictly between 0 and 1, so within them the division and the
    // logarithm stay finite; 0 mV gives 0.5, hence 10 kOhm and 25 C.
    const double fraction = std::clamp(millivolts, lowest, highest) / kBridgeSupplyMv + 0.5;
    const double resistance = kBridgeResistor * (1.0 - fraction) / fraction;
    const double kelvin =
        1.0 / (1.0 / kT25 + std::log(resistance / kThermistorR25) / kThermistorBeta);
    return kelvin - kKelvin;
}

}  // namespace vesto::sim
