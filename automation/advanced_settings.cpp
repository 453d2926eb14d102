/*
 * Saves one group of settings at a time, each through update(), which loads the file, applies the
 * change and hands the save result back to the caller. Nothing is cached between calls, so each
 * save starts from what the file holds then.
 */
#include "automation/advanced_settings.h"

#include <functional>

namespace vesto {
namespace {

IniSaveResult update(const std::string& path, const std::function<void(IniFile&)>& change) {
    IniFile ini = IniFile::load(path);
    change(ini);
    return ini.save(path);
}

}  // namespace

// 3 * 16384 for phase 1 plus 1 for phase 8 makes 49153.
static_assert(FineToneValue({3, 0, 0, 0, 0, 0, 0, 1}) == 49153);
static_assert(FineToneValue({3, 3, 3, 3, 3, 3, 3, 3}) == 65535);

const char* advancedOptionSection(AdvancedOption option) {
    switch (option) {
        case AdvancedOption::Clamp:
            return "CLAMP";
        case AdvancedOption::SlowestSpeed:
            return "Slowest Speed";
        case AdvancedOption::TecProtect:
            return "TEC Protect";
    }
    return "";
}

IniSaveResult saveFineTonePhases(const std::string& path, const std::array<int, 8>& phases) {
    return update(path, [&](IniFile& ini) {
        // Keys run from "1" to "8"; values are written as given, without the two-bit mask of
        // FineToneValue.
        for (std::size_t i = 0; i < phases.size(); ++i)
            ini.writeInteger(kPhaseSection, std::to_string(i + 1), phases[i]);
    });
}

IniSaveResult saveMotorHeating(const std::string& path, int level) {
    return update(path, [&](IniFile& ini) {
        ini.writeInteger(kMotorHeatingSection, kOptionValueKey, level);
    });
}

IniSaveResult saveAdvancedOption(const std::string& path, AdvancedOption option, bool on) {
    return update(path, [&](IniFile& ini) {
        ini.writeBool(advancedOptionSection(option), kOptionValueKey, on);
    });
}

}  // namespace vesto
