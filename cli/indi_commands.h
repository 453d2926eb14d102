#pragma once
// vesto-cli with a camera behind an INDI server in place of a model.
#include <cstdint>
#include <memory>
#include <string>

#include "automation/indi_exposure.h"
#include "driver/indi_camera.h"
#include "driver/indi_client.h"
#include "files/frame_save.h"

namespace vesto::cli {

// The cameras and filter wheels the server at `endpoint` (HOST:PORT) offers,
// one line each: "camera NAME" or "wheel NAME" (a device may be both).
int runIndiScan(const std::string& endpoint);

// Writes the frame the buffer holds as FITS: the writer's warnings and errors
// on standard error, the name written on standard output. False when nothing
// was written.
bool writeHeldFrameFile(const std::string& name, FrameBufferId id, const HeldFrameSave& save);

// Why --model, --indi HOST:PORT and --device NAME (and --wheel NAME) as
// given cannot stand together: one camera, either a model or an INDI device.
// Empty when they can.
std::string cameraOptionsProblem(const std::string& model, const std::string& indi,
                                 const std::string& device, const std::string& wheel = {});

// Connects `client` to the server at endpointText (HOST:PORT as typed) and
// the device on it, a camera or a filter wheel, and the filter wheel `wheel`
// when one is named. "" or the one-line reason, with the exit code it calls
// for (wrong usage for an unreadable HOST:PORT).
struct IndiReach {
    std::string message;
    int exitCode = 0;
    bool reached() const { return message.empty(); }
};
IndiReach reachIndiDevice(indi::Client& client, const std::string& endpointText,
                          const std::string& device, bool camera, const std::string& wheel = {});

}  // namespace vesto::cli
