// vesto-cli scan: probes every known camera in discovery order and lists
// those that answer, with their firmware version.
#include <cstdio>
#include <string>

#include "app/discovery_table.h"
#include "app/model_names.h"
#include "cli/commands.h"
#include "cli/indi_commands.h"
#include "driver/camera_driver.h"

namespace vesto::cli {

std::string unknownModelText(const std::string& name) {
    return "unknown model \"" + name + "\"; --model takes " + acceptedModelNamesText() +
           ", or a tag as scan prints it, such as [NVX45S]";
}

int runScan(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--indi") return runIndiScan(argv[2]);
    if (argc != 1) {
        std::fprintf(stderr, "vesto-cli scan takes no arguments\n");
        return kExitUsage;
    }
    int found = 0;
    for (const ProbeRow& row : kProbeTable) {
        // Like discovery, the probe leaves the camera open.
        if (openCamera(row.device) != 1) continue;
        std::printf("%s %s FW %s\n", row.tag, row.device, FirmwareText(row.device).c_str());
        ++found;
    }
    if (found == 0) {
        std::fprintf(stderr, "No camera answered.\n");
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace vesto::cli
