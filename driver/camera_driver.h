#pragma once
// The camera driver boundary: every camera operation the program uses, as
// plain functions with the device name first. Behind it sit the simulated
// cameras (sim/), which stand in for the maker's closed library.
#include <atomic>
#include <cstdint>

#include "acquisition/register_block.h"

namespace vesto {

// 1 when the camera is present and opened.
std::uint8_t openCamera(const char* device);
void closeCamera(const char* device);
// Fills code[0..7]: byte 0 firmware version (two 4-bit halves), byte 1
// sub-version, byte 7 the code flag.
void getCameraCode(const char* device, std::uint8_t* code);
// Keep the record and answer with the byte count of the frame it describes.
void sendRegisterNOVIXAOld(const char* device, RegisterBytes block, std::int32_t patchSize,
                           std::uint32_t* downloadTotal, std::int32_t* auxOut);
void sendRegisterNOVIXANew(const char* device, RegisterBytes block, std::int32_t patchSize,
                           std::uint32_t* downloadTotal, std::int32_t* auxOut);
// Starts the exposure the last record describes.
void beginVideo(const char* device);
// Blocks on the caller's thread until `total` bytes of the frame are in
// `buffer`, advancing *position as they arrive.
void readUSB2B(const char* device, std::int32_t patchSize, std::uint32_t total,
               std::uint8_t* buffer, std::atomic<std::uint32_t>* position);
void sendForceStop(const char* device);
// Non-zero while the camera exposes or reads out.
std::uint8_t getCameraStatu(const char* device);
// Non-zero after a trigger.
std::uint8_t getTrigStatu(const char* device);
void setTrigEnable_INT(const char* device, std::uint8_t enable);
void Shutter(const char* device, std::uint8_t command);
void setColorWheel(const char* device, std::uint8_t slot);
void setColorWheelNEW(const char* device, std::uint8_t slot);
// 1 when the camera answers.
std::uint8_t checkCamera(const char* device);
// Raw thermistor reading; times 1.024 gives millivolts.
std::int16_t getHX530FromInterrupt(const char* device);
void setHX530FromInterrupt(const char* device, std::uint8_t drive, std::uint8_t mode);
// The thermistor curve and its exact inverse, over -50...+50 degrees Celsius.
double mVToDegree(double millivolts);
double DegreeTomV(double degrees);
void setHX410(const char* device, int a, int b, int c);
void TempControl_HX410(const char* device, double target, double* temperature, std::uint8_t* drive);
void getHX410_CurrentTemp_Interrupt(const char* device, double* temperature, std::uint8_t* drive);

}  // namespace vesto
