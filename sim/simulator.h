#pragma once
// The simulated cameras as one process-wide bench: which cameras are plugged
// in, their state, and the camera side of every driver operation. The driver
// (driver/camera_driver.h) forwards to the functions below; tests and tools
// use the control and observation functions to set the bench up and look at
// what the program did to it.
//
// All functions are safe to call from any thread; `download` blocks its
// caller and takes the bench's lock only between blocks. Time comes from
// vesto::systemClock(). The settings start from the environment (see
// sim/sim_config.h), read when the bench is first used.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "acquisition/register_block.h"
#include "sim/camera_models.h"
#include "sim/cooler_model.h"
#include "sim/frame_source.h"
#include "sim/sim_camera.h"
#include "sim/sim_config.h"

namespace vesto::sim {

// Download blocks: the patch size when it is given, within these bounds.
inline constexpr std::size_t kDefaultBlockBytes = 65'536;
inline constexpr std::size_t kMinBlockBytes = 512;
inline constexpr std::size_t kMaxBlockBytes = 1 << 20;
// A download waiting for the exposure's end looks again at least this often,
// so that a force stop cuts the wait short.
inline constexpr std::uint32_t kExposurePollMs = 100;

// --- Control (tests, tools) ---------------------------------------------
// Unplugs and forgets everything; the environment is read again when the
// bench is next used, and the frame source is the default one again. Not
// while a download runs.
void resetSimulator();
// Same text as VESTO_SIM_CAMERAS. A camera that is unplugged loses its
// state; one that stays plugged in keeps it. Returns the unknown names.
std::vector<std::string> setConnectedCameras(std::string_view list);
void setCameraCode(std::string_view device, const CameraCode& code);
void setSeed(std::uint64_t seed);
// Rates outside kMinRateMBps...kMaxRateMBps are refused.
void setTransferRateMBps(double rate);
// The cameras stay busy this long after their sensor read-out.
void setBusyHoldMs(std::uint32_t ms);
// nullptr: the default source.
void setFrameSource(FrameSource source);
// The air around a camera, in degrees Celsius (the start is kAmbientC); its
// sensor then relaxes towards it with the cooler's time constant.
void setAmbientTemperature(std::string_view device, double degrees);
// The camera's temperature sensor reads `degrees` from now on, whatever the
// CCD's temperature; nullopt mends it.
void setSensorFault(std::string_view device, std::optional<double> degrees);
// The source cameras use unless setFrameSource chose another; a reset keeps
// it. nullptr (the start): the test pattern.
void setDefaultFrameSource(FrameSource source);

// --- Observation ---------------------------------------------------------
bool isConnected(std::string_view device);
double transferRateMBps();
std::uint64_t seed();
// known is false for a name that is no simulated camera.
CameraSnapshot snapshot(std::string_view device);
std::vector<SimEvent> eventLog(std::string_view device);
bool wheelMoving(std::string_view device);

// --- Camera side of the driver operations -------------------------------
// A null or unknown device name, or a camera that is not plugged in, does
// not answer: results are 0 and nothing is recorded.
std::uint8_t open(const char* device);
void close(const char* device);
// Fills eight bytes; zeros when the camera does not answer.
void cameraCode(const char* device, std::uint8_t* code);
// Keeps the record; returns the byte count of its frame.
std::uint32_t sendRecord(const char* device, const RegisterBytes& bytes, std::int32_t patchSize,
                         SendKind kind);
void beginExposure(const char* device);
// Waits for a running exposure to end, then delivers `total` bytes of the
// frame into `buffer` block by block at the transfer rate, publishing each
// block through `position` (release) after writing it.
void download(const char* device, std::int32_t patchSize, std::uint32_t total, std::uint8_t* buffer,
              std::atomic<std::uint32_t>* position);
void forceStop(const char* device);
std::uint8_t busy(const char* device);
std::uint8_t triggered(const char* device);
void enableTrigger(const char* device, std::uint8_t enable);
void shutter(const char* device, std::uint8_t command);
void moveWheel(const char* device, std::uint8_t slot, bool newCommand);
std::uint8_t answers(const char* device);
std::int16_t thermistorRaw(const char* device);
void setCoolerDrive(const char* device, std::uint8_t drive);
void setupHX410(const char* device, const HX410Setup& setup);
// Both return {0, 0} when the camera does not answer.
CoolerReading regulateHX410(const char* device, double target);
CoolerReading readHX410(const char* device);

}  // namespace vesto::sim
