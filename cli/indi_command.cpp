// vesto-cli scan --indi and capture --indi: cameras and wheels behind an INDI
// server, on this computer or another. The frame goes through the Capture
// buffer and is saved as every other camera's frame is.
#include <csignal>
#include <cstdio>

#include "acquisition/frame_commit.h"
#include "app/app_state.h"
#include "cli/commands.h"
#include "cli/indi_commands.h"
#include "driver/indi_camera.h"
#include "driver/indi_client.h"
#include "driver/indi_fits.h"

namespace vesto::cli {
namespace {

// How long the server may take to answer, to list its devices, and to
// connect a device; an image may take this long beyond its exposure.
constexpr std::uint32_t kConnectMs = 5000;
constexpr std::uint32_t kDevicesMs = 10000;
constexpr std::uint32_t kDeviceConnectMs = 15000;
constexpr std::uint32_t kTransferMs = 60000;

volatile std::sig_atomic_t interrupted = 0;
void onInterrupt(int) {
    interrupted = 1;
    std::signal(SIGINT, SIG_DFL);
}
bool stopAsked() {
    return interrupted != 0;
}

int fail(const char* command, const std::string& message, int code = kExitFailed) {
    std::fprintf(stderr, "vesto-cli %s: %s\n", command, message.c_str());
    return code;
}

// Connects and waits for the device list; "" or why not.
std::string reachServer(indi::Client& client, const indi::Endpoint& endpoint) {
    if (std::string e = client.connect(endpoint, kConnectMs); !e.empty()) return e;
    if (!client.waitForDevices(kDevicesMs)) {
        if (std::string lost = client.lostText(); !lost.empty()) return lost;
        return "the INDI server at " + indi::endpointText(endpoint) + " offers no devices";
    }
    return {};
}

// The header values of an INDI frame, noted as its exposure starts.
FrameValues valuesAtStart(const indi::Client& client, const IndiCaptureRequest& r) {
    FrameValues v;
    v.FrameModel = r.device;
    v.FrameBin = static_cast<std::uint8_t>(r.bin);
    v.FrameExposure = v.FrameAskedMs = r.exposureMs;
    noteStartTime(v);
    v.FrameDark = r.dark;
    if (const std::optional<double> t = indi::temperature(client, r.device)) {
        v.FrameTemperature = *t;
        v.FrameCcdTemperature = t;
    }
    v.FrameCoolerPower = indi::coolerPower(client, r.device);
    return v;
}

// The image into the Capture buffer; the buffer's frame record says it holds
// no whole frame until the image is read completely.
std::string holdCaptureFrame(const indi::Blob& image, const FrameValues& values) {
    HeldFrame& held = heldFrame(FrameBufferId::Capture);
    held.State = BufferState::Downloading;
    held.Complete = false;
    held.Values = values;
    const std::span<std::uint8_t> buffer = frameBuffer(FrameBufferId::Capture);
    const indi::FitsBlobFrame frame = indi::readFitsBlob(image.bytes, buffer.data(), buffer.size());
    held.State = BufferState::Holding;
    if (!frame.read()) return frame.message;
    if (frame.width > 0xFFFF || frame.height > 0xFFFF)
        return "the camera's frame of " + std::to_string(frame.width) + " x " +
               std::to_string(frame.height) + " pixels is wider or taller than 65535";
    held.Width = held.AreaWidth = static_cast<std::uint16_t>(frame.width);
    held.Height = held.AreaHeight = static_cast<std::uint16_t>(frame.height);
    held.AreaX = held.AreaY = 0;
    held.Complete = true;
    App.ModeName = "Capture";
    App.FrameWidth = held.Width;
    App.FrameHeight = held.Height;
    return {};
}

}  // namespace

int runIndiScan(const std::string& endpointText) {
    const indi::EndpointParse parsed = indi::parseEndpoint(endpointText);
    if (!parsed.endpoint) return fail("scan", "--indi: " + parsed.message, kExitUsage);
    indi::Client client;
    if (std::string e = reachServer(client, *parsed.endpoint); !e.empty()) return fail("scan", e);
    const std::vector<indi::DeviceInfo> devices = client.devices();
    int found = 0;
    for (const indi::DeviceInfo& d : devices)
        if (d.camera) std::printf("camera %s\n", d.name.c_str()), ++found;
    for (const indi::DeviceInfo& d : devices)
        if (d.wheel) std::printf("wheel %s\n", d.name.c_str()), ++found;
    if (found == 0)
        return fail("scan", "the INDI server at " + indi::endpointText(*parsed.endpoint) +
                                " offers no camera and no filter wheel");
    return kExitOk;
}

int runIndiCapture(const IndiCaptureRequest& r) {
    const char* command = "capture";
    const indi::EndpointParse parsed = indi::parseEndpoint(r.endpoint);
    if (!parsed.endpoint) return fail(command, "--indi: " + parsed.message, kExitUsage);
    indi::Client client;
    if (std::string e = reachServer(client, *parsed.endpoint); !e.empty()) return fail(command, e);
    if (std::string e = indi::prepareDevice(client, r.device, true, kDeviceConnectMs); !e.empty())
        return fail(command, e);
    const std::optional<indi::CameraGeometry> geometry = indi::cameraGeometry(client, r.device);
    if (!geometry) return fail(command, r.device + " gives no sensor size (CCD_INFO)");
    if (r.bin > geometry->maxBin)
        return fail(command,
                    r.device + " offers no " + std::to_string(r.bin) + "x" + std::to_string(r.bin) +
                        " binning (up to " + std::to_string(geometry->maxBin) + ")",
                    kExitUsage);
    for (const std::string& e :
         {indi::setBinning(client, r.device, r.bin),
          indi::setSubFrame(client, r.device, 0, 0, geometry->width, geometry->height),
          indi::setFrameType(client, r.device,
                             r.dark ? indi::FrameType::Dark : indi::FrameType::Light)})
        if (!e.empty()) return fail(command, e);

    interrupted = 0;
    std::signal(SIGINT, onInterrupt);
    int rc = kExitOk;
    for (int i = 0; i < r.count && rc == kExitOk; ++i) {
        const FrameValues values = valuesAtStart(client, r);
        const indi::ExposureOutcome outcome = indi::exposeAndReceive(
            client, r.device, r.exposureMs / 1000.0, kTransferMs, &stopAsked);
        if (interrupted) break;
        if (!outcome.image) {
            rc = fail(command, outcome.message);
            break;
        }
        if (std::string e = holdCaptureFrame(*outcome.image, values); !e.empty()) {
            rc = fail(command, e);
            break;
        }
        const HeldFrame& held = heldFrame(FrameBufferId::Capture);
        std::fprintf(stderr, "frame %d x %d\n", held.Width, held.Height);
        if (!r.outputs.empty() && !writeHeldFrameFile(r.outputs[static_cast<std::size_t>(i)],
                                                      FrameBufferId::Capture, r.save))
            rc = kExitFailed;
    }
    std::signal(SIGINT, SIG_DFL);
    if (interrupted)
        return fail(command, "interrupted; the frame then exposing was not written",
                    kExitInterrupted);
    return rc;
}

}  // namespace vesto::cli
