#pragma once
// One simulated camera, without locks or clock: every call is told the time.
//
// How an exposure moves: a record is sent (kept, and answered with the frame's
// byte count); beginVideo starts an exposure of the record's ExposureTime
// (plus the time the camera adds itself, SimCameraInfo) at that moment. The camera is busy while it
// exposes, while its sensor is read into the camera's buffer (kSensorReadoutBytesPerMs after the
// exposure's end) and while a download runs. A force stop moves the exposure's end to the moment of
// the stop; the frame can still be downloaded. A download that is asked for during the exposure
// waits for its end.
//
// Trigger: with the external trigger armed, the sim's trigger pulse arrives
// the moment beginVideo is called; getTrigStatu then reads non-zero from the
// end of that exposure until the next beginVideo. Unarmed exposures never
// read as triggered.
//
// Shutter: command 1 closes the shutter for the next exposure only (a dark
// frame); command 0 opens it again.
//
// Cooler: both modules read the CCD through one thermistor. A sensor fault
// makes that thermistor read a fixed temperature whatever the CCD's (a
// broken or unplugged sensor); the CCD itself, and the dark current of the
// frames, keep following the cooler.
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "acquisition/register_block.h"
#include "sim/camera_models.h"
#include "sim/cooler_model.h"
#include "sim/wheel_model.h"

namespace vesto::sim {

// The camera's sensor read-out into its own buffer: 10 MB/s.
inline constexpr std::uint64_t kSensorReadoutBytesPerMs = 10'000;
inline constexpr std::size_t kEventLogCapacity = 4'096;

enum class SendKind : std::uint8_t { Old, New };

enum class SimEventKind : std::uint8_t {
    Open,
    Close,
    SendRegisterOld,   // value: patch size
    SendRegisterNew,   // value: patch size
    BeginVideo,        // value: exposure time in ms
    ForceStop,         // value: 1 when an exposure was running
    TrigEnable,        // value: the argument
    Shutter,           // value: the command
    ColorWheel,        // value: the slot
    ColorWheelNew,     // value: the slot
    CoolerDrive,       // value: drive (HX530)
    HX410Setup,        // value: first set-up value
    HX410Target,       // value: target in degrees
    DownloadFinished,  // value: bytes
};

struct SimEvent {
    SimEventKind kind;
    double value;
    std::uint64_t atMs;
};

// Everything a test may want to see of a camera at one moment.
struct CameraSnapshot {
    bool known = false;
    bool connected = false;
    bool open = false;
    std::uint32_t opens = 0;
    std::uint32_t closes = 0;

    bool hasRecord = false;
    RegisterBytes recordBytes{};
    RegisterBlock record{};
    std::int32_t patchSize = 0;
    SendKind lastSend = SendKind::Old;
    std::uint32_t recordsSent = 0;

    std::uint32_t exposuresStarted = 0;
    std::uint32_t forceStops = 0;  // stops that cut an exposure short
    std::uint32_t downloadsFinished = 0;
    std::uint32_t downloadsWaiting = 0;  // for the exposure's end
    bool exposing = false;
    bool busy = false;
    std::uint64_t exposureEndMs = 0;

    bool triggerEnabled = false;
    bool triggered = false;
    std::uint32_t trigEnableCalls = 0;
    std::uint32_t shutterCommands = 0;
    bool shutterClosed = false;

    std::uint32_t wheelCommands = 0;
    std::uint8_t wheelTarget = 0;
    bool wheelMoving = false;
    double wheelPosition = 0.0;

    std::uint8_t coolerDrive = 0;
    double ccdTemperature = kAmbientC;
    double ambient = kAmbientC;
    std::optional<double> sensorFault;
    bool hx410Regulating = false;
    double hx410Target = 0.0;
    HX410Setup hx410Setup;
};

// What a download needs to render the frame, taken when it starts.
struct DownloadJob {
    RegisterBlock record;
    std::uint32_t exposedMs = 0;
    double ccdTemperature = kAmbientC;
    bool shutterClosed = false;
};

class SimCamera {
public:
    explicit SimCamera(const SimCameraInfo& info) : info_(&info) {}

    const SimCameraInfo& info() const { return *info_; }

    void open(std::uint64_t nowMs);
    void close(std::uint64_t nowMs);
    // Keeps the record; answers with the byte count of its frame (saturated).
    std::uint32_t sendRecord(std::uint64_t nowMs, const RegisterBytes& bytes,
                             std::int32_t patchSize, SendKind kind);
    void beginExposure(std::uint64_t nowMs);
    void forceStop(std::uint64_t nowMs);
    bool exposing(std::uint64_t nowMs) const;
    std::uint64_t exposureEndMs() const { return exposureEndMs_; }
    bool busy(std::uint64_t nowMs) const;
    bool triggered(std::uint64_t nowMs) const;
    void enableTrigger(std::uint64_t nowMs, std::uint8_t enable);
    void shutter(std::uint64_t nowMs, std::uint8_t command);
    void moveWheel(std::uint64_t nowMs, std::uint8_t slot, bool newCommand);
    bool wheelMoving(std::uint64_t nowMs) const { return wheel_.moving(nowMs); }

    void setCoolerDrive(std::uint64_t nowMs, std::uint8_t drive);
    void setupHX410(std::uint64_t nowMs, const HX410Setup& setup);
    CoolerReading regulateHX410(std::uint64_t nowMs, double target);
    // What the camera reports: the sensor's temperature and the drive.
    CoolerReading readCooler(std::uint64_t nowMs);
    void setAmbient(std::uint64_t nowMs, double degrees) { cooler_.setAmbient(nowMs, degrees); }
    void setSensorFault(std::optional<double> reads) { sensorFault_ = reads; }
    // The thermistor reading in units of 1.024 mV, rounded to the nearest.
    std::int16_t thermistorRaw(std::uint64_t nowMs);

    // A download that found the exposure running says so while it waits.
    void downloadWaits(bool waiting);
    DownloadJob startDownload(std::uint64_t nowMs);
    void finishDownload(std::uint64_t nowMs, std::uint32_t bytes);

    CameraSnapshot snapshot(std::uint64_t nowMs);
    std::vector<SimEvent> events() const { return {events_.begin(), events_.end()}; }

private:
    void log(SimEventKind kind, double value, std::uint64_t nowMs);
    std::uint64_t readoutEndMs() const;

    const SimCameraInfo* info_;
    bool open_ = false;
    std::uint32_t opens_ = 0;
    std::uint32_t closes_ = 0;

    bool hasRecord_ = false;
    RegisterBytes recordBytes_{};
    std::int32_t patchSize_ = 0;
    SendKind lastSend_ = SendKind::Old;
    std::uint32_t recordsSent_ = 0;

    // The exposure last started, with the record it was started with.
    bool hasExposure_ = false;
    RegisterBlock exposureRecord_{};
    std::uint64_t exposureStartMs_ = 0;
    std::uint64_t exposureEndMs_ = 0;
    bool exposureTriggered_ = false;
    bool exposureDark_ = false;
    std::uint32_t exposuresStarted_ = 0;
    std::uint32_t forceStops_ = 0;
    std::uint32_t downloadsRunning_ = 0;
    std::uint32_t downloadsWaiting_ = 0;
    std::uint32_t downloadsFinished_ = 0;

    bool triggerEnabled_ = false;
    std::uint32_t trigEnableCalls_ = 0;
    bool shutterClosed_ = false;
    std::uint32_t shutterCommands_ = 0;

    WheelModel wheel_;
    std::uint32_t wheelCommands_ = 0;
    CoolerModel cooler_;
    std::optional<double> sensorFault_;

    std::deque<SimEvent> events_;
};

}  // namespace vesto::sim
