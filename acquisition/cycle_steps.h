#pragma once
// The steps every exposure routine is made of, shared by the single-frame
// cycle (exposure_cycle.cpp) and the live loops (live_loop.cpp): the wait
// pass, filling and sending the record, the download on a worker and the
// decoding in place. They read and write the application state and talk to
// the window through the routine's host.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "acquisition/download_worker.h"
#include "acquisition/exposure_cycle.h"

namespace vesto::cycle {

// The device name every driver call takes ("" before a camera is chosen).
const char* device();

// How a wait spends a pass after its progress is shown.
enum class Pass : std::uint8_t {
    PumpThenSleep,  // messages, then 10 ms
    SleepThenPump,  // 1 ms, then messages
    PumpAndSpin,    // messages, no sleep
};
void endPass(Pass pass);

// Milliseconds since `start` on the process clock.
std::uint32_t elapsedSince(std::uint64_t start);

// Sends the record as it stands with the family's send operation; the
// camera's answer becomes DownloadTotal.
void sendRecord(SendVariant send);

// Fills the record for the routine, arms the trigger or closes the shutter
// where the routine does, sends the record and notes the header values.
RegisterFill fillAndSend(CameraFamily family, ExposureMode mode, ExposureHost& host,
                         bool armsTrigger, bool shutterForDark);

using WorkerStart = DownloadOutcome (*)(DownloadWorker&);

// Runs a download worker and waits for it, showing the position on `bar`.
// False when the frame was refused (the host has been told why).
bool downloadOnWorker(WorkerStart startWorker, std::optional<ProgressBarId> bar, Pass pass,
                      ExposureHost& host);

// Decodes the mode's buffer in place as the routine's row says. False (the
// host told why) when the buffer cannot hold the decoding.
bool decodeInPlace(const RegisterFill& fill, std::uint8_t* buffer, std::size_t capacity,
                   ExposureHost& host);

}  // namespace vesto::cycle
