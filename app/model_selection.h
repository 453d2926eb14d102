#pragma once
// What choosing and unchoosing a Camera-menu model does to the application
// state, apart from the window's controls: the selected names, the model
// record, the camera code flag, the NVX31 title and the advanced settings a
// few models bring back from the settings file.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "app/app_state.h"
#include "app/ini_file.h"
#include "app/model_table.h"

namespace vesto {

// The names left behind when the selected model's item is unticked; no
// exposure routine answers to them.
inline constexpr const char* kNoModelName = "NVX000";
inline constexpr const char* kNoDeviceName = "NVX00-0";
// Set by the NVX42 entry and never taken back for the rest of the run.
inline constexpr std::uint8_t kNvx42ExposureTrimMs = 10;

// Copies the entry's areas, overscans, temperature modules and trim into the
// record. A bin the entry gives no rectangle for keeps its old values; its
// HasArea says the area is not the model's own.
void fillModelRecord(const ModelEntry& model, ModelRecord& record);

// ModelName, DeviceName (the table's own string) and the record.
void setSelectedModel(const ModelEntry& model, AppState& app);

// "NVX000" / "NVX00-0"; the record keeps its values.
void clearSelectedModel(AppState& app);

// 1 when byte 7 of the camera code is non-zero.
std::uint8_t cameraCodeFlag(const std::array<std::uint8_t, 8>& code);

// Read: asks the camera app.DeviceName for its code (the camera need not be
// open); SetOne: 1 without asking; Keep: the flag stays.
void updateCameraCodeFlag(const ModelEntry& model, AppState& app);

// The window title of the NVX31: its transfer size follows from the code flag.
std::string nvx31Title(const std::string& titleText, std::uint8_t codeFlag);

// The advanced camera options kept in the settings file.
struct AdvancedSettings {
    std::array<int, 8> phases{};      // "Phase" keys "1" to "8"
    std::optional<int> motorHeating;  // "MotorHeating"/"Value", for the models that reload it
    bool clamp = false;               // "CLAMP"/"Value"
    bool slowest = false;             // "Slowest Speed"/"Value"
    bool tecProtect = false;          // "TEC Protect"/"Value"
};

// Everything present in the file, missing entries at their defaults.
AdvancedSettings readAdvancedSettings(const IniFile& ini);

// What choosing the model reloads: nothing for most models, the options for
// NVX45, NVX64 and NVX66, of which only NVX45 takes the motor heating.
std::optional<AdvancedSettings> advancedSettingsFor(const ModelEntry& model, const IniFile& ini);

}  // namespace vesto
