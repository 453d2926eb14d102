/*
 * Turns what a capture needs (connect, frame, expose, cool, change filter) into reads and writes
 * of INDI properties through a Client. Readers take a snapshot of a property and pick elements out
 * of it, so they give the last values received and do not wait for the device. Commands return
 * once the request is sent; whether the device obeyed shows up later in the property's state.
 * prepareDevice comes first, since the other calls need properties that a driver defines only
 * after connecting. exposeAndReceive joins start, wait, abort and image pickup into one blocking
 * call.
 */
#include "driver/indi_camera.h"

#include <algorithm>
#include <cmath>

namespace vesto::indi {
namespace {

// The standard names, as every INDI camera and wheel driver defines them.
constexpr const char* kConnection = "CONNECTION";
constexpr const char* kExposure = "CCD_EXPOSURE";
constexpr const char* kExposureValue = "CCD_EXPOSURE_VALUE";
constexpr const char* kAbort = "CCD_ABORT_EXPOSURE";
constexpr const char* kBinning = "CCD_BINNING";
constexpr const char* kFrame = "CCD_FRAME";
constexpr const char* kInfo = "CCD_INFO";
constexpr const char* kFrameType = "CCD_FRAME_TYPE";
constexpr const char* kTemperature = "CCD_TEMPERATURE";
constexpr const char* kTemperatureValue = "CCD_TEMPERATURE_VALUE";
constexpr const char* kCooler = "CCD_COOLER";
constexpr const char* kCoolerPower = "CCD_COOLER_POWER";
constexpr const char* kFilterSlot = "FILTER_SLOT";
constexpr const char* kFilterSlotValue = "FILTER_SLOT_VALUE";

// What makes an image arrive as a plain FITS file at this client; a device
// without one of these properties sends that way already.
struct SwitchSetting {
    const char* property;
    const char* element;
};
constexpr SwitchSetting kImageSettings[] = {
    {"CCD_COMPRESSION", "INDI_DISABLED"},  // compressed frames arrive padded
    {"UPLOAD_MODE", "UPLOAD_CLIENT"},
    {"CCD_TRANSFER_FORMAT", "FORMAT_FITS"},
};

// Indexed by the value of FrameType, so the order must stay Light, Dark, Bias, Flat as in the
// enum.
constexpr const char* kFrameTypeElements[] = {"FRAME_LIGHT", "FRAME_DARK", "FRAME_BIAS",
                                              "FRAME_FLAT"};

// INDI numbers are doubles; a plain cast would turn 2.9999999 into 2, while rounding gives 3.
int roundToInt(double v) {
    return static_cast<int>(std::lround(v));
}

}  // namespace

std::optional<CameraGeometry> cameraGeometry(const Client& client, const std::string& device) {
    // The snapshot stays in a local because the element pointers taken from it point into its own
    // list.
    const PropertySnapshot info = client.property(device, kInfo);
    const NumberElement* maxX = info.number("CCD_MAX_X");
    const NumberElement* maxY = info.number("CCD_MAX_Y");
    if (maxX == nullptr || maxY == nullptr) return std::nullopt;
    CameraGeometry g;
    g.width = roundToInt(maxX->value);
    g.height = roundToInt(maxY->value);
    if (const NumberElement* bits = info.number("CCD_BITSPERPIXEL"))
        g.bitsPerPixel = roundToInt(bits->value);
    const PropertySnapshot bin = client.property(device, kBinning);
    const NumberElement* h = bin.number("HOR_BIN");
    const NumberElement* v = bin.number("VER_BIN");
    // One factor is used for both axes, so the smaller limit counts: 4 across and 2 down gives 2.
    // A limit below 1 is raised to 1, and without both elements maxBin keeps its default of 1.
    if (h != nullptr && v != nullptr) g.maxBin = std::max(1, roundToInt(std::min(h->max, v->max)));
    return g;
}

std::string prepareDevice(Client& client, const std::string& device, bool wantCamera,
                          std::uint32_t timeoutMs) {
    // The camera and wheel flags come from DRIVER_INFO. Until that has arrived both are false and
    // the device is refused here, so wait for the device list (waitForDevices) before calling
    // this.
    const std::optional<DeviceInfo> info = client.device(device);
    if (!info) return "the INDI server has no device \"" + device + "\"";
    if (wantCamera && !info->camera) return "\"" + device + "\" is not a camera";
    if (!wantCamera && !info->wheel) return "\"" + device + "\" is not a filter wheel";
    if (!client.property(device, kConnection).switchOn("CONNECT")) {
        if (std::string e = client.connectDevice(device); !e.empty()) return e;
    }
    // A driver defines its camera or wheel properties once it is connected,
    // one after another, and may correct them (the sensor size) right after.
    const char* needed = wantCamera ? kExposure : kFilterSlot;
    const bool ready = client.waitUntilSettled(
        [&] {
            // An Alert on CONNECTION also ends the wait, so a refused connection is reported
            // without sitting out the whole timeout. The switch is tested again below to tell the
            // two endings apart.
            const PropertySnapshot c = client.property(device, kConnection);
            return (c.switchOn("CONNECT") && client.property(device, needed).present) ||
                   c.state == PropertyState::Alert;
        },
        timeoutMs);
    // A lost server also makes the wait fail, so it is checked first; otherwise the device would
    // be blamed for it.
    if (!client.lostText().empty()) return client.lostText();
    const PropertySnapshot c = client.property(device, kConnection);
    if (!ready || !c.switchOn("CONNECT")) {
        const std::string why = client.lastMessage(device);
        return "\"" + device + "\" did not connect" + (why.empty() ? "" : ": " + why);
    }
    if (!wantCamera) return {};
    // An INDI server sends no BLOBs to a client that has not asked for them; without this an
    // exposure would end with no image.
    client.receiveBlobs(device);
    for (const SwitchSetting& s : kImageSettings) {
        const PropertySnapshot p = client.property(device, s.property);
        // Settings already in place are not sent again. A property that is present but lacks the
        // wanted element makes sendSwitch return a message, which ends the preparation.
        if (p.present && !p.switchOn(s.element))
            if (std::string e = client.sendSwitch(device, s.property, s.element); !e.empty())
                return e;
    }
    return {};
}

// The count is fixed first, then the start is clamped so the strip fits. With height 1000 and 200
// rows, centre 10 gives 10 - 100 = -90, clamped to 0, and centre 990 gives 890, clamped to 800.
// With height 150 the count is 150 and the start 0; a negative height counts as 0 and gives an
// empty strip.
FocusRows focusRows(int centerRow, int height, int rows) {
    const int count = std::clamp(rows, 0, std::max(height, 0));
    return {std::clamp(centerRow - count / 2, 0, std::max(height, 0) - count), count};
}

std::string setBinning(Client& client, const std::string& device, int bin) {
    return client.sendNumbers(device, kBinning, {{"HOR_BIN", bin}, {"VER_BIN", bin}});
}

std::string setSubFrame(Client& client, const std::string& device, int x, int y, int width,
                        int height) {
    return client.sendNumbers(device, kFrame,
                              {{"X", x}, {"Y", y}, {"WIDTH", width}, {"HEIGHT", height}});
}

std::string setFrameType(Client& client, const std::string& device, FrameType type) {
    return client.sendSwitch(device, kFrameType, kFrameTypeElements[static_cast<int>(type)]);
}

std::string startExposure(Client& client, const std::string& device, double seconds) {
    return client.sendNumbers(device, kExposure, {{kExposureValue, seconds}});
}

std::string goneText(const std::string& device) {
    return "the device \"" + device + "\" is gone from the INDI server";
}

double nearestExposure(const Client& client, const std::string& device, double seconds) {
    const PropertySnapshot p = client.property(device, kExposure);
    const NumberElement* n = p.number(kExposureValue);
    // Without usable bounds the request is returned unchanged. That covers a missing element, a
    // maximum below the minimum or not a number, and a maximum of 0 or less.
    if (n == nullptr || !(n->max >= n->min) || n->max <= 0) return seconds;
    return std::clamp(seconds, n->min, n->max);
}

std::string abortExposure(Client& client, const std::string& device) {
    return client.sendSwitch(device, kAbort, "ABORT");
}

ExposureProgress exposureProgress(const Client& client, const std::string& device) {
    const PropertySnapshot p = client.property(device, kExposure);
    ExposureProgress progress;
    progress.state = p.state;
    if (const NumberElement* n = p.number(kExposureValue)) progress.secondsLeft = n->value;
    return progress;
}

ExposureOutcome exposeAndReceive(Client& client, const std::string& device, double seconds,
                                 std::uint32_t transferMs, const std::function<bool()>& stop) {
    ExposureOutcome outcome;
    // Both counters are read before the exposure starts. Read afterwards, they could already
    // include a quick device's image or answer, and the wait would miss it.
    const std::uint64_t before = client.blobSequence(device);
    const std::uint64_t answered = client.property(device, kExposure).updates;
    if (std::string e = startExposure(client, device, seconds); !e.empty()) {
        outcome.message = std::move(e);
        return outcome;
    }
    bool stopped = false;
    bool failed = false;
    bool gone = false;
    // Rounded up so a fraction of a millisecond is not lost: 0.0015 s becomes 2 ms, plus
    // transferMs.
    const auto waitMs = static_cast<std::uint32_t>(std::ceil(seconds * 1000)) + transferMs;
    client.waitUntil(
        [&] {
            // The image is looked for first, so one that has already arrived is kept even if the
            // device leaves or stop() would answer true in the same pass.
            if (client.blobSequence(device) > before) return true;
            gone = !client.device(device).has_value();
            if (gone) return true;
            if (stop && stop()) {
                abortExposure(client, device);
                stopped = true;
                return true;
            }
            // An Alert left from an earlier exposure counts only once the
            // device has answered this one.
            const PropertySnapshot p = client.property(device, kExposure);
            failed = p.updates > answered && p.state == PropertyState::Alert;
            return failed;
        },
        waitMs);
    if (stopped) {
        outcome.message = "the exposure was stopped";
    } else if (client.blobSequence(device) > before) {
        outcome.image = client.takeBlob(device);
        // The sequence number moved but the stored image is gone: another takeBlob call got it
        // first.
        if (!outcome.image) outcome.message = "the image of " + device + " was taken elsewhere";
    } else if (!client.lostText().empty()) {
        outcome.message = client.lostText();
    } else if (gone) {
        outcome.message = goneText(device);
    } else if (failed) {
        const std::string why = client.lastMessage(device);
        outcome.message = device + " failed the exposure" + (why.empty() ? "" : ": " + why);
    } else {
        outcome.message =
            "no image from " + device + " within " + std::to_string(waitMs / 1000) + " s";
    }
    return outcome;
}

std::string setTemperatureTarget(Client& client, const std::string& device, double celsius) {
    return client.sendNumbers(device, kTemperature, {{kTemperatureValue, celsius}});
}

std::string setCooler(Client& client, const std::string& device, bool on) {
    return client.sendSwitch(device, kCooler, on ? "COOLER_ON" : "COOLER_OFF");
}

std::optional<double> temperature(const Client& client, const std::string& device) {
    const PropertySnapshot p = client.property(device, kTemperature);
    if (const NumberElement* n = p.number(kTemperatureValue)) return n->value;
    return std::nullopt;
}

std::optional<double> coolerPower(const Client& client, const std::string& device) {
    const PropertySnapshot p = client.property(device, kCoolerPower);
    // The first element is used whatever its name, and setCoolerPower writes back under that same
    // name, so the two agree on any driver.
    if (!p.numbers.empty()) return p.numbers.front().value;
    return std::nullopt;
}

bool acceptsCoolerPower(const Client& client, const std::string& device) {
    const PropertySnapshot p = client.property(device, kCoolerPower);
    return !p.numbers.empty() && p.writable;
}

std::string setCoolerPower(Client& client, const std::string& device, double percent) {
    const PropertySnapshot p = client.property(device, kCoolerPower);
    if (p.numbers.empty() || !p.writable) return device + " accepts no cooler power level";
    return client.sendNumbers(device, kCoolerPower, {{p.numbers.front().name, percent}});
}

std::string setFilterSlot(Client& client, const std::string& wheel, int slot) {
    return client.sendNumbers(wheel, kFilterSlot, {{kFilterSlotValue, slot}});
}

std::optional<FilterSlot> filterSlot(const Client& client, const std::string& wheel) {
    const PropertySnapshot p = client.property(wheel, kFilterSlot);
    const NumberElement* n = p.number(kFilterSlotValue);
    if (n == nullptr) return std::nullopt;
    // Busy on the property means the wheel is still turning, so the slot number should not be
    // taken as final while moving is true.
    return FilterSlot{roundToInt(n->value), p.state == PropertyState::Busy, p.state};
}

}  // namespace vesto::indi
