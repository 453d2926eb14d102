#pragma once
// Where the programs find their data. In a build tree the data folders
// (LUTMAP) sit beside the executable. An installed program keeps them in the
// installed data folder (share/vesto under the same prefix), found from the
// executable's folder, so an installation works wherever it is unpacked.
#include <filesystem>
#include <string_view>

namespace vesto {

// The folder of the running executable; the working folder when unknown.
std::filesystem::path executableFolder();

// The installed data folder as seen from an executable's folder
// (<folder>/../share/vesto for the standard layout).
std::filesystem::path installedDataFolder(const std::filesystem::path& exeFolder);

// True when the executable sits in an installation: the installed data
// folder is there beside its folder.
bool runsInstalled(const std::filesystem::path& exeFolder);

// The data folder `name` beside the executable when it is there, else the
// one in the installed data folder when that is there, else the one beside
// the executable (the first place looked at, for a message that it is missing).
std::filesystem::path dataFolder(const std::filesystem::path& exeFolder, std::string_view name);

}  // namespace vesto
