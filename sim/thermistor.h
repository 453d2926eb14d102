#pragma once
// The CCD thermistor as the camera measures it: a 10 kOhm NTC thermistor
// (Beta 3950) against a 10 kOhm resistor, read as a bridge against half the
// 3.3 V supply. The bridge voltage rises with temperature: about -1612 mV at
// -50 C, 0 mV at +25 C and +779 mV at +50 C.
namespace vesto::sim {

inline constexpr double kBridgeSupplyMv = 3300.0;
inline constexpr double kThermistorR25 = 10'000.0;
inline constexpr double kThermistorBeta = 3950.0;
inline constexpr double kBridgeResistor = 10'000.0;
inline constexpr double kThermistorMinC = -100.0;
inline constexpr double kThermistorMaxC = 150.0;

// Bridge output in millivolts at a temperature in degrees Celsius.
double thermistorMillivolts(double degrees);
// The exact inverse. Readings outside the bridge voltages of -100 C and
// +150 C are clamped to them, so every reading gives a finite temperature.
double thermistorDegrees(double millivolts);

}  // namespace vesto::sim
