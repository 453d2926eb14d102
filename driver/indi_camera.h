#pragma once
// The standard properties of INDI cameras and filter wheels, on top of the
// client: what a capture needs from a device, by the names every driver
// speaks. Each command returns "" when it was sent, or a one-line message.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "driver/indi_client.h"

namespace vesto::indi {

// The sensor as CCD_INFO and CCD_BINNING describe it.
struct CameraGeometry {
    int width = 0, height = 0;  // unbinned pixels
    int bitsPerPixel = 0;
    int maxBin = 1;  // the largest binning offered on both axes
};
std::optional<CameraGeometry> cameraGeometry(const Client& client, const std::string& device);

// Connects the device and waits (at most timeoutMs) until it is connected and
// has defined what a camera (wantCamera) or a wheel needs; then a camera is
// told to send its images uncompressed as FITS to this client.
std::string prepareDevice(Client& client, const std::string& device, bool wantCamera,
                          std::uint32_t timeoutMs);

// The Focus strip: `rows` sensor rows (200, as tall as the simulated
// cameras' strips) centred on row `centerRow` and kept within a sensor of
// `height` rows; the whole sensor when it has fewer.
struct FocusRows {
    int first = 0, count = 0;
    bool operator==(const FocusRows&) const = default;
};
inline constexpr int kFocusStripRows = 200;
FocusRows focusRows(int centerRow, int height, int rows = kFocusStripRows);

enum class FrameType { Light, Dark, Bias, Flat };

// The one line for a device that has left the server (its driver ended).
std::string goneText(const std::string& device);

std::string setBinning(Client& client, const std::string& device, int bin);
// A region in unbinned pixels; the image holds width/bin x height/bin pixels.
std::string setSubFrame(Client& client, const std::string& device, int x, int y, int width,
                        int height);
std::string setFrameType(Client& client, const std::string& device, FrameType type);
std::string startExposure(Client& client, const std::string& device, double seconds);
// The exposure the device takes nearest to `seconds`: held within the bounds
// its CCD_EXPOSURE gives (a device refuses a value outside them).
double nearestExposure(const Client& client, const std::string& device, double seconds);
std::string abortExposure(Client& client, const std::string& device);

// The device's countdown: seconds left and the property's state (Busy while
// exposing, Ok when done, Alert when the device failed).
struct ExposureProgress {
    PropertyState state = PropertyState::Idle;
    double secondsLeft = 0;
};
ExposureProgress exposureProgress(const Client& client, const std::string& device);

// One exposure from start to image: the image, or why there is none. Waits the
// exposure plus transferMs for the image; stop() is asked every pass (where a
// caller also shows the device's countdown) and, when it answers true, aborts
// the exposure. A device that goes away meanwhile (its driver ended) ends the
// wait at once.
struct ExposureOutcome {
    std::optional<Blob> image;
    std::string message;  // empty when the image arrived
};
ExposureOutcome exposeAndReceive(Client& client, const std::string& device, double seconds,
                                 std::uint32_t transferMs, const std::function<bool()>& stop = {});

// Cooler: the target temperature (the device regulates itself), the cooler
// switch where the device has one, and the readings.
std::string setTemperatureTarget(Client& client, const std::string& device, double celsius);
std::string setCooler(Client& client, const std::string& device, bool on);
std::optional<double> temperature(const Client& client, const std::string& device);
std::optional<double> coolerPower(const Client& client, const std::string& device);
// The device takes a power level for its cooler: it has CCD_COOLER_POWER and
// lets clients set it (many drivers only report the power they chose).
bool acceptsCoolerPower(const Client& client, const std::string& device);
// The cooler's power in percent, where the device accepts one.
std::string setCoolerPower(Client& client, const std::string& device, double percent);

// Filter wheel: slots count from 1, as FILTER_SLOT does.
std::string setFilterSlot(Client& client, const std::string& wheel, int slot);
struct FilterSlot {
    int slot = 0;
    bool moving = false;
    PropertyState state = PropertyState::Idle;
};
std::optional<FilterSlot> filterSlot(const Client& client, const std::string& wheel);

}  // namespace vesto::indi
