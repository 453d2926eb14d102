/*
 * Forwards the program's camera calls to the simulator, passing the device name along unchanged to
 * say which camera is meant. Each function that takes a device first runs useSkyFrames, so the
 * frame source is in place whichever call comes first; the two temperature conversions take no
 * device and skip it. A capture sends a register record, gets back the frame's byte count, calls
 * beginVideo and then hands that count to readUSB2B. The once flag is the only state kept here.
 */
#include "driver/camera_driver.h"

#include <mutex>

#include "sim/simulator.h"
#include "sim/sky_frame_source.h"
#include "sim/thermistor.h"

// Every operation goes to the simulated camera of the same device name.
namespace vesto {
namespace {

// The cameras behind the driver send sky frames in their own raw layouts;
// installed before the first camera call, kept across simulator resets.
void useSkyFrames() {
    // One flag serves all callers: when several threads arrive together, one runs the lambda and
    // the others wait for it, so none reaches the simulator before the source is set.
    static std::once_flag once;
    std::call_once(once, [] { sim::setDefaultFrameSource(&sim::skyFrame); });
}

}  // namespace

std::uint8_t openCamera(const char* device) {
    useSkyFrames();
    return sim::open(device);
}

void closeCamera(const char* device) {
    useSkyFrames();
    sim::close(device);
}

void getCameraCode(const char* device, std::uint8_t* code) {
    useSkyFrames();
    sim::cameraCode(device, code);
}

void sendRegisterNOVIXAOld(const char* device, RegisterBytes block, std::int32_t patchSize,
                           std::uint32_t* downloadTotal, std::int32_t* auxOut) {
    useSkyFrames();
    const std::uint32_t total = sim::sendRecord(device, block, patchSize, sim::SendKind::Old);
    // Either output pointer may be null when the caller has no use for it; the record is sent all
    // the same. auxOut carries no information here and is set to 0.
    if (downloadTotal != nullptr) *downloadTotal = total;
    if (auxOut != nullptr) *auxOut = 0;
}

// Differs from sendRegisterNOVIXAOld only in the SendKind it passes on.
void sendRegisterNOVIXANew(const char* device, RegisterBytes block, std::int32_t patchSize,
                           std::uint32_t* downloadTotal, std::int32_t* auxOut) {
    useSkyFrames();
    const std::uint32_t total = sim::sendRecord(device, block, patchSize, sim::SendKind::New);
    if (downloadTotal != nullptr) *downloadTotal = total;
    if (auxOut != nullptr) *auxOut = 0;
}

void beginVideo(const char* device) {
    useSkyFrames();
    sim::beginExposure(device);
}

void readUSB2B(const char* device, std::int32_t patchSize, std::uint32_t total,
               std::uint8_t* buffer, std::atomic<std::uint32_t>* position) {
    useSkyFrames();
    sim::download(device, patchSize, total, buffer, position);
}

void sendForceStop(const char* device) {
    useSkyFrames();
    sim::forceStop(device);
}

std::uint8_t getCameraStatu(const char* device) {
    useSkyFrames();
    return sim::busy(device);
}

std::uint8_t getTrigStatu(const char* device) {
    useSkyFrames();
    return sim::triggered(device);
}

void setTrigEnable_INT(const char* device, std::uint8_t enable) {
    useSkyFrames();
    sim::enableTrigger(device, enable);
}

void Shutter(const char* device, std::uint8_t command) {
    useSkyFrames();
    sim::shutter(device, command);
}

void setColorWheel(const char* device, std::uint8_t slot) {
    useSkyFrames();
    sim::moveWheel(device, slot, false);
}

// Same move as setColorWheel, with the last argument of moveWheel true instead of false.
void setColorWheelNEW(const char* device, std::uint8_t slot) {
    useSkyFrames();
    sim::moveWheel(device, slot, true);
}

std::uint8_t checkCamera(const char* device) {
    useSkyFrames();
    return sim::answers(device);
}

// The result is not yet in millivolts: a raw 1000 must become 1000 * 1.024 = 1024 before it goes
// to mVToDegree.
std::int16_t getHX530FromInterrupt(const char* device) {
    useSkyFrames();
    return sim::thermistorRaw(device);
}

// The second argument selects the module's drive register; 255 is the only
// value the program sends and the simulated module accepts any.
void setHX530FromInterrupt(const char* device, std::uint8_t drive, std::uint8_t /*mode*/) {
    useSkyFrames();
    sim::setCoolerDrive(device, drive);
}

double mVToDegree(double millivolts) {
    return sim::thermistorDegrees(millivolts);
}

double DegreeTomV(double degrees) {
    return sim::thermistorMillivolts(degrees);
}

void setHX410(const char* device, int a, int b, int c) {
    useSkyFrames();
    sim::setupHX410(device, sim::HX410Setup{a, b, c});
}

void TempControl_HX410(const char* device, double target, double* temperature,
                       std::uint8_t* drive) {
    useSkyFrames();
    // Regulation runs even when both output pointers are null; they decide only which parts of the
    // reading are handed back.
    const sim::CoolerReading reading = sim::regulateHX410(device, target);
    if (temperature != nullptr) *temperature = reading.temperature;
    if (drive != nullptr) *drive = reading.drive;
}

void getHX410_CurrentTemp_Interrupt(const char* device, double* temperature, std::uint8_t* drive) {
    useSkyFrames();
    const sim::CoolerReading reading = sim::readHX410(device);
    if (temperature != nullptr) *temperature = reading.temperature;
    if (drive != nullptr) *drive = reading.drive;
}

}  // namespace vesto
