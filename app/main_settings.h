#pragma once
// The main window's entries of the settings file: gain and offset per mode,
// the six stretch levels, "Ignore Overscan Area" and the automatic stretch
// method; at close also the three advanced options.
#include <cstdint>
#include <string>

#include "app/ini_file.h"

namespace vesto {

struct MainSettings {
    int PreviewGain = 50, PreviewOffset = 120;
    int FocusGain = 50, FocusOffset = 120;
    int CaptureGain = 50, CaptureOffset = 120;
    std::uint16_t PreviewWPos = 65535, PreviewBPos = 0;
    std::uint16_t FocusWPos = 65535, FocusBPos = 0;
    std::uint16_t CaptureWPos = 65535, CaptureBPos = 0;
    bool SaveImageAreaOnly = false;
    int AutoStretchMode = 0;
};

// Written at close and never read back by the program.
struct CloseOnlyOptions {
    bool TecProtect = false;
    bool Slowest = false;
    bool Clamp = false;
};

MainSettings loadMainSettings(const IniFile& ini);
// In the order the main window's close writes them.
void storeMainSettings(IniFile& ini, const MainSettings& s, const CloseOnlyOptions& options);

// The settings file: the program's name with ".ini", beside the program as
// it was started; for an installed program, or when that folder cannot be
// written, $XDG_CONFIG_HOME/vesto/ (default ~/.config/vesto/) instead.
std::string settingsFilePath();
// The program's file as it was started, whole (links resolved).
std::string programPathAsStarted();
// Tests point the program at a file of their own; empty restores the default.
void setSettingsFilePath(const std::string& path);

}  // namespace vesto
