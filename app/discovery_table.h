#pragma once
// The cameras the program looks for, in probe order: the device name, the
// Camera-menu item it belongs to and the tag shown when it answers.
#include <array>
#include <string>

namespace vesto {

struct ProbeRow {
    const char* device;  // name passed to openCamera
    const char* item;    // objectName of the Camera-menu item
    const char* tag;     // caption and title tag, e.g. "[NVX42]"
};

inline constexpr std::array<ProbeRow, 25> kProbeTable{{
    {"NVX31S-0", "MNVX31", "[NVX31]"},   {"NVX31E-0", "MNVX31E", "[NVX31E]"},
    {"NVX37S-0", "MNVX37", "[NVX37]"},   {"NVX45S-0", "MNVX45", "[NVX45S]"},
    {"NVX45L-0", "MNVX45L", "[KR5500]"}, {"NVX42P-0", "MNVX42P", "[NVX42PRO]"},
    {"NVX42L-0", "MNVX42L", "[NVX42L]"}, {"NVX42S-0", "MNVX42", "[NVX42]"},
    {"NVX53-0", "MNVX53", "[NVX53]"},    {"NVX34P-0", "MNVX34P", "[NVX34PRO]"},
    {"NVX34S-0", "MNVX34", "[NVX34]"},   {"NVX57-0", "MNVX57", "[NVX57]"},
    {"NVX59-0", "MNVX59", "[NVX59]"},    {"NVX31P-0", "MNVX31P", "[NVX31PRO]"},
    {"NVX64-0", "MNVX64", "[NVX64]"},    {"NVX66-0", "MNVX66", "[NVX66]"},
    {"NVX68-0", "MNVX68", "[NVX68]"},    {"NVX73-0", "MNVX73", "[NVX73]"},
    {"NVX75-0", "MNVX75", "[NVX75]"},    {"NVX78-0", "MNVX78", "[NVX78]"},
    {"NVX79-0", "MNVX79", "[NVX79]"},    {"VIS5P-0", "MVIS5P", "[VIS5PRO]"},
    {"VIS3P-0", "MVIS3P", "[VIS3PRO]"},  {"NVXW4-0", "MNVXW4K", "[NVXW4K]"},
    {"KR770-0", "MKR770", "[KR770]"},
}};

// The plain captions discovery puts back before probing, in its order.
struct PlainCaption {
    const char* item;
    const char* caption;
};
inline constexpr std::array<PlainCaption, 25> kPlainCaptions{{
    {"MNVX31", "NVX31"},   {"MNVX31P", "NVX31PRO"}, {"MNVX31E", "NVX31E"},
    {"MNVX34", "NVX34"},   {"MNVX34P", "NVX34PRO"}, {"MNVX37", "NVX37"},
    {"MNVX42", "NVX42"},   {"MNVX42P", "NVX42PRO"}, {"MNVX42L", "NVX42L"},
    {"MNVX45", "NVX45S"},  {"MNVX45L", "KR5500"},   {"MKR770", "KR770"},
    {"MNVX53", "NVX53"},   {"MNVX57", "NVX57"},     {"MNVX59", "NVX59"},
    {"MNVX64", "NVX64"},   {"MNVX66", "NVX66"},     {"MNVX68", "NVX68"},
    {"MNVX73", "NVX73"},   {"MNVX75", "NVX75"},     {"MNVX78", "NVX78"},
    {"MNVX79", "NVX79"},   {"MVIS5P", "VIS5P"},     {"MVIS3P", "VIS3P"},
    {"MNVXW4K", "NVXW4K"},
}};

// "b0>>4-b0&15-b1" from the first two bytes of the camera code, e.g. "2-3-7".
std::string FirmwareText(const char* device);
std::string firmwareTextFromCode(const unsigned char* code);

}  // namespace vesto
