/*
 * Finds the program's folder through the /proc/self/exe link and looks for data first beside it,
 * then at a relative path fixed at compile time. The error_code overloads keep file system
 * failures from throwing; a failed check counts as no folder.
 */
#include "platform/install_layout.h"

#include <system_error>

#ifndef VESTO_DATA_FROM_BIN
#define VESTO_DATA_FROM_BIN "../share/vesto"
#endif

namespace vesto {

namespace fs = std::filesystem;

fs::path executableFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe.parent_path();
    return fs::current_path(ec);
}

fs::path installedDataFolder(const fs::path& exeFolder) {
    // Works on the text alone: /opt/v/bin becomes /opt/v/share/vesto without a look at the disk.
    return (exeFolder / VESTO_DATA_FROM_BIN).lexically_normal();
}

bool runsInstalled(const fs::path& exeFolder) {
    std::error_code ec;
    return fs::is_directory(installedDataFolder(exeFolder), ec);
}

fs::path dataFolder(const fs::path& exeFolder, std::string_view name) {
    std::error_code ec;
    const fs::path beside = exeFolder / name;
    if (fs::is_directory(beside, ec)) return beside;
    const fs::path installed = installedDataFolder(exeFolder) / name;
    if (fs::is_directory(installed, ec)) return installed;
    return beside;
}

}  // namespace vesto
