#pragma once
// The 25 camera models the program knows, in Camera-menu order, as data: what
// choosing each one sets up, its image area and overscan rectangle per bin,
// and the frame size it delivers in each mode.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vesto {

struct Rect16 {
    std::uint16_t x, y, width, height;
};

// What an entry does to the "Color Camera" item; Keep leaves that half alone.
enum class Tri : std::uint8_t { Keep, On, Off };
enum class CodeAction : std::uint8_t { Keep, Read, SetOne };

// Frame sizes of one mode; a zero width means the mode leaves the size as it was.
struct Size16 {
    std::uint16_t width = 0, height = 0;
    constexpr bool known() const { return width != 0; }
};

struct ModelEntry {
    const char* item;        // objectName of the Camera-menu item
    const char* caption;     // design-time caption
    const char* modelName;   // ModelName
    const char* deviceName;  // DeviceName
    std::uint8_t bins;       // bit (n-1) set: bin n offered
    std::uint16_t previewBitmapWidth, previewBitmapHeight;
    std::uint8_t hx410, hx530;
    Tri colorTick, colorEnabled;
    bool fineTone, motorHeating;  // Form7 groups enabled
    bool enablesLiveButton;
    CodeAction code;
    bool opensCamera, closesCamera;
    bool setsExposureTrim;       // NVX42: ExposureTrim = 10 for the rest of the run
    bool setsUpHX410;            // NVX34PRO: setHX410(DeviceName, 100, -10, 4)
    bool loadsAdvancedSettings;  // NVX45, NVX64, NVX66
    bool closesFocusAndCapture;  // NVX73
    bool titleShowsVersion;      // NVX31: "[NVX31] 512B/1024B version"
    bool previewOnly;            // VIS3P: no areas, no panels enabled, camera not opened
    std::array<std::optional<Rect16>, 4> area;      // per bin; empty: left unchanged
    std::array<std::optional<Rect16>, 4> overscan;  // per bin; empty: left unchanged
};

extern const std::array<ModelEntry, 25> kModelTable;

const ModelEntry* findModelByName(std::string_view modelName);
const ModelEntry* findModelByItem(std::string_view item);

// DisableModelItems leaves these three items as they are.
bool keptByDisableModelItems(std::string_view item);

// The frame size a model delivers: Preview, Focus, and Capture per bin.
struct FrameSizes {
    Size16 preview, focus;
    std::array<Size16, 4> capture;
};
// Empty for an unknown name (no model selected, "NVX000").
std::optional<FrameSizes> frameSizesFor(std::string_view modelName);

}  // namespace vesto
