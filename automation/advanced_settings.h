#pragma once
// The advanced camera options of the settings file, each written the moment
// it changes (the fine-tone phases only when they are saved on purpose), and
// the packed fine-tone value the exposures send.
#include <array>
#include <cstdint>
#include <string>

#include "app/ini_file.h"

namespace vesto {

// The eight two-bit phases, phase 1 in the top bits: 0 to 65535.
constexpr std::uint16_t FineToneValue(const std::array<int, 8>& phases) {
    unsigned value = 0;
    for (int phase : phases) value = value * 4u + static_cast<unsigned>(phase & 3);
    return static_cast<std::uint16_t>(value);
}

inline constexpr const char* kPhaseSection = "Phase";
inline constexpr const char* kMotorHeatingSection = "MotorHeating";
inline constexpr const char* kOptionValueKey = "Value";

// The three check-box options, each a section with one Boolean "Value".
enum class AdvancedOption : std::uint8_t { Clamp, SlowestSpeed, TecProtect };
const char* advancedOptionSection(AdvancedOption option);

// Each reads the file at `path`, changes its own entries and writes the
// whole file back atomically; the other sections are kept as they were.
IniSaveResult saveFineTonePhases(const std::string& path, const std::array<int, 8>& phases);
IniSaveResult saveMotorHeating(const std::string& path, int level);
IniSaveResult saveAdvancedOption(const std::string& path, AdvancedOption option, bool on);

}  // namespace vesto
