#pragma once
// vesto-cli with a camera behind an INDI server in place of a model.
#include <cstdint>
#include <string>
#include <vector>

#include "files/frame_save.h"

namespace vesto::cli {

// The cameras and filter wheels the server at `endpoint` (HOST:PORT) offers,
// one line each: "camera NAME" or "wheel NAME" (a device may be both).
int runIndiScan(const std::string& endpoint);

// Writes the frame the buffer holds as FITS: the writer's warnings and errors
// on standard error, the name written on standard output. False when nothing
// was written.
bool writeHeldFrameFile(const std::string& name, FrameBufferId id, const HeldFrameSave& save);

struct IndiCaptureRequest {
    std::string endpoint;  // HOST:PORT as typed
    std::string device;
    int bin = 1;
    std::uint32_t exposureMs = 1000;
    bool dark = false;
    int count = 1;
    std::vector<std::string> outputs;  // one name per frame; empty: nothing written
    HeldFrameSave save;
};

// Capture frames of the INDI camera through the Capture buffer, each written
// as a FITS file as the simulated cameras' frames are.
int runIndiCapture(const IndiCaptureRequest& request);

}  // namespace vesto::cli
