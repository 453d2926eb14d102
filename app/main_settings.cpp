/*
 * Carries the main window's values between a MainSettings and an IniFile in memory, and works out
 * which file on disk belongs to them. Loading and storing touch only the IniFile, so stored values
 * last once that object is saved. The path is the override if one is set; otherwise it is built
 * from the program's own path, which is worked out once and kept.
 */
#include "app/main_settings.h"

#include <sys/auxv.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/install_layout.h"

namespace vesto {
namespace {

// The clamp must come before the cast: 65536 cast directly would wrap to 0, but here it becomes
// 65535, and -1 becomes 0.
std::uint16_t level(const IniFile& ini, const char* section, const char* key, int fallback) {
    // The level variables are 16-bit; a stored value outside that range is clamped.
    return static_cast<std::uint16_t>(
        std::clamp(ini.readInteger(section, key, fallback), 0, 65535));
}

// An empty string means that no override is set. The reference lets the setter and
// settingsFilePath() share one string.
std::string& overridePath() {
    static std::string path;
    return path;
}

}  // namespace

// The fallbacks repeat the initialisers of MainSettings, so change both together. Gains and
// offsets are taken as stored, without a range check.
MainSettings loadMainSettings(const IniFile& ini) {
    MainSettings s;
    s.PreviewGain = ini.readInteger("Preview", "Gain", 50);
    s.PreviewOffset = ini.readInteger("Preview", "Offset", 120);
    s.FocusGain = ini.readInteger("Focus", "Gain", 50);
    s.FocusOffset = ini.readInteger("Focus", "Offset", 120);
    s.CaptureGain = ini.readInteger("Capture", "Gain", 50);
    s.CaptureOffset = ini.readInteger("Capture", "Offset", 120);
    s.PreviewWPos = level(ini, "Preview", "WPOS", 65535);
    s.PreviewBPos = level(ini, "Preview", "BPOS", 0);
    s.FocusWPos = level(ini, "Focus", "WPOS", 65535);
    s.FocusBPos = level(ini, "Focus", "BPOS", 0);
    s.CaptureWPos = level(ini, "Capture", "WPOS", 65535);
    s.CaptureBPos = level(ini, "Capture", "BPOS", 0);
    s.SaveImageAreaOnly = ini.readBool("SaveImageAreaOnly", "SaveImageAreaOnly", false);
    s.AutoStretchMode = ini.readInteger("AutoStretchMode", "AutoStretchMode", 0);
    return s;
}

void storeMainSettings(IniFile& ini, const MainSettings& s, const CloseOnlyOptions& o) {
    ini.writeInteger("Preview", "Gain", s.PreviewGain);
    ini.writeInteger("Preview", "Offset", s.PreviewOffset);
    ini.writeInteger("Focus", "Gain", s.FocusGain);
    ini.writeInteger("Focus", "Offset", s.FocusOffset);
    ini.writeInteger("Capture", "Gain", s.CaptureGain);
    ini.writeInteger("Capture", "Offset", s.CaptureOffset);
    ini.writeInteger("Preview", "WPOS", s.PreviewWPos);
    ini.writeInteger("Preview", "BPOS", s.PreviewBPos);
    ini.writeInteger("Focus", "WPOS", s.FocusWPos);
    ini.writeInteger("Focus", "BPOS", s.FocusBPos);
    ini.writeInteger("Capture", "WPOS", s.CaptureWPos);
    ini.writeInteger("Capture", "BPOS", s.CaptureBPos);
    // These entries are not the ones readAdvancedSettings() reads: "CLAMP"/"Clamp" here,
    // "CLAMP"/"Value" there.
    ini.writeBool("TECPROTECT", "TecProtect", o.TecProtect);
    ini.writeBool("SLOWEST", "Slowest", o.Slowest);
    ini.writeBool("CLAMP", "Clamp", o.Clamp);
    ini.writeBool("SaveImageAreaOnly", "SaveImageAreaOnly", s.SaveImageAreaOnly);
    ini.writeInteger("AutoStretchMode", "AutoStretchMode", s.AutoStretchMode);
}

void setSettingsFilePath(const std::string& path) {
    overridePath() = path;
}

// A relative start name is resolved against the folder current at the first call, so that call
// must come before any change of folder.
std::string programPathAsStarted() {
    namespace fs = std::filesystem;
    // Taken once, against the folder the program started in.
    static const std::string path = [] {
        // The name the system was asked to run. /proc/self/exe would name
        // the file as it is now, "vesto (deleted)" once an update replaced it.
        const auto* started = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
        // This bare name has no parent folder, which sends settingsFilePath() on to the
        // configuration folder.
        if (started == nullptr || *started == '\0') return std::string("vesto");
        std::error_code ec;
        const fs::path absolute = fs::absolute(started, ec);
        if (ec) return std::string(started);
        // Started through a link, the program keeps its settings beside the
        // file the link names.
        const fs::path whole = fs::weakly_canonical(absolute, ec);
        return ec ? absolute.lexically_normal().string() : whole.string();
    }();
    return path;
}

// The program /opt/x/vesto gives /opt/x/vesto.ini when that folder is writable and not an
// installed one.
std::string settingsFilePath() {
    if (!overridePath().empty()) return overridePath();
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = programPathAsStarted();
    const std::string name = exe.stem().string() + ".ini";
    const fs::path dir = exe.parent_path();
    // An installed program never writes beside itself, even where it could (root).
    if (!dir.empty() && !runsInstalled(dir) && ::access(dir.c_str(), W_OK) == 0)
        return (dir / name).string();
    // A variable that is set but empty counts as unset; with neither usable, the path is relative
    // to the current folder.
    fs::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        config = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        config = fs::path(home) / ".config";
    else
        config = ".";
    // Creation errors are not reported here; the path is returned all the same.
    config /= "vesto";
    fs::create_directories(config, ec);
    return (config / name).string();
}

}  // namespace vesto
