// vesto-cli with cameras and wheels behind an INDI server, on this computer
// or another: scan --indi, and reaching the device the exposure commands
// drive.
#include <cstdio>
#include <utility>

#include "cli/commands.h"
#include "cli/indi_commands.h"

namespace vesto::cli {
namespace {

// Connects the command line to INDI servers: it judges whether the camera options fit together,
// reaches a server and prepares the devices named on it, or lists what it offers. Both ways of
// connecting parse HOST:PORT first and treat an unreadable one as wrong usage, while a server that
// cannot be reached is a failure. Reasons travel as strings, and an empty one means success.
int fail(const char* command, const std::string& message, int code = kExitFailed) {
    std::fprintf(stderr, "vesto-cli %s: %s\n", command, message.c_str());
    return code;
}

}  // namespace

std::string cameraOptionsProblem(const std::string& model, const std::string& indi,
                                 const std::string& device, const std::string& wheel) {
    // Without any INDI option the model alone decides. Past this point a wheel named by itself
    // still fails, because it needs both a server and a device.
    if (indi.empty() && device.empty() && wheel.empty())
        return model.empty() ? "--model NAME is needed (vesto-cli scan lists them)" : "";
    if (!model.empty()) return "--model and --indi exclude each other";
    if (indi.empty() || device.empty())
        return "--indi HOST:PORT and --device NAME go together (vesto-cli scan --indi HOST:PORT "
               "lists the devices)";
    return {};
}

IndiReach reachIndiDevice(indi::Client& client, const std::string& endpointText,
                          const std::string& device, bool camera, const std::string& wheel) {
    const indi::EndpointParse parsed = indi::parseEndpoint(endpointText);
    if (!parsed.endpoint) return {"--indi: " + parsed.message, kExitUsage};
    if (std::string e = reachIndiServer(client, *parsed.endpoint); !e.empty())
        return {std::move(e), kExitFailed};
    // The main device is prepared before the extra wheel. An empty name is skipped, which is how
    // the default wheel argument stands for none.
    for (const auto& [name, isCamera] : {std::pair(device, camera), std::pair(wheel, false)}) {
        if (name.empty()) continue;
        if (std::string e = indi::prepareDevice(client, name, isCamera, kIndiDeviceConnectMs);
            !e.empty())
            return {std::move(e), kExitFailed};
    }
    return {};
}

int runIndiScan(const std::string& endpointText) {
    const indi::EndpointParse parsed = indi::parseEndpoint(endpointText);
    if (!parsed.endpoint) return fail("scan", "--indi: " + parsed.message, kExitUsage);
    indi::Client client;
    if (std::string e = reachIndiServer(client, *parsed.endpoint); !e.empty())
        return fail("scan", e);
    const std::vector<indi::DeviceInfo> devices = client.devices();
    int found = 0;
    // found counts printed lines, so a device that is both camera and wheel adds two; only zero
    // matters below.
    for (const indi::DeviceInfo& d : devices)
        if (d.camera) std::printf("camera %s\n", d.name.c_str()), ++found;
    for (const indi::DeviceInfo& d : devices)
        if (d.wheel) std::printf("wheel %s\n", d.name.c_str()), ++found;
    if (found == 0)
        return fail("scan", "the INDI server at " + indi::endpointText(*parsed.endpoint) +
                                " offers no camera and no filter wheel");
    return kExitOk;
}

}  // namespace vesto::cli
