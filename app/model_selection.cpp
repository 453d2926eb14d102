/*
 * Applies a chosen model's table entry to the application state and reads the advanced options
 * that go with it. The selection has to be set before the camera code flag is updated, because
 * reading the code uses the device name stored in the state.
 */
#include "app/model_selection.h"

#include <string_view>

#include "driver/camera_driver.h"

namespace vesto {

void fillModelRecord(const ModelEntry& model, ModelRecord& record) {
    // Index 0 is bin 1. After NVX45, choosing NVX31 leaves 1112 x 832 at index 2 but sets
    // HasArea[2] to false; overscans have no such flag.
    for (std::size_t bin = 0; bin < 4; ++bin) {
        record.HasArea[bin] = model.area[bin].has_value();
        if (const auto& a = model.area[bin]) {
            record.AreaX[bin] = a->x;
            record.AreaY[bin] = a->y;
            record.AreaWidth[bin] = a->width;
            record.AreaHeight[bin] = a->height;
        }
        if (const auto& o = model.overscan[bin]) {
            record.OverscanX[bin] = o->x;
            record.OverscanY[bin] = o->y;
            record.OverscanWidth[bin] = o->width;
            record.OverscanHeight[bin] = o->height;
        }
    }
    record.TempModuleHX410 = model.hx410;
    record.TempModuleHX530 = model.hx530;
    if (model.setsExposureTrim) record.ExposureTrim = kNvx42ExposureTrimMs;
}

void setSelectedModel(const ModelEntry& model, AppState& app) {
    app.ModelName = model.modelName;
    app.DeviceName = model.deviceName;
    fillModelRecord(model, app.Model);
}

void clearSelectedModel(AppState& app) {
    app.ModelName = kNoModelName;
    app.DeviceName = kNoDeviceName;
}

std::uint8_t cameraCodeFlag(const std::array<std::uint8_t, 8>& code) {
    return code[7] != 0 ? 1 : 0;
}

void updateCameraCodeFlag(const ModelEntry& model, AppState& app) {
    switch (model.code) {
        case CodeAction::Keep:
            break;
        case CodeAction::SetOne:
            app.CameraCodeFlag = 1;
            break;
        // The buffer starts zeroed, so a byte 7 the driver leaves untouched gives flag 0.
        case CodeAction::Read: {
            std::array<std::uint8_t, 8> code{};
            getCameraCode(app.DeviceName, code.data());
            app.CameraCodeFlag = cameraCodeFlag(code);
            break;
        }
    }
}

std::string nvx31Title(const std::string& titleText, std::uint8_t codeFlag) {
    return titleText + (codeFlag != 0 ? "[NVX31] 512B version" : "[NVX31] 1024B version");
}

AdvancedSettings readAdvancedSettings(const IniFile& ini) {
    AdvancedSettings s;
    // Keys count from 1 and the array from 0: key "1" fills phases[0], key "8" phases[7].
    for (std::size_t i = 0; i < s.phases.size(); ++i)
        s.phases[i] = ini.readInteger("Phase", std::to_string(i + 1), 0);
    s.motorHeating = ini.readInteger("MotorHeating", "Value", 0);
    s.clamp = ini.readBool("CLAMP", "Value", false);
    s.slowest = ini.readBool("Slowest Speed", "Value", false);
    s.tecProtect = ini.readBool("TEC Protect", "Value", false);
    return s;
}

// No value means the model reloads nothing; a value with an empty motorHeating means only that
// option is left alone.
std::optional<AdvancedSettings> advancedSettingsFor(const ModelEntry& model, const IniFile& ini) {
    if (!model.loadsAdvancedSettings) return std::nullopt;
    // The reader fills motorHeating even when the entry is missing, so it has to be cleared
    // afterwards for the other models.
    AdvancedSettings s = readAdvancedSettings(ini);
    // Only the NVX45 has the heated shutter motor.
    if (std::string_view(model.modelName) != "NVX45") s.motorHeating.reset();
    return s;
}

}  // namespace vesto
