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
#include "acquisition/frame_commit.h"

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

// What a routine has sent for: the record's fill and the frame it is making.
struct Started {
    RegisterFill fill;
    PendingFrame frame;
};

// Fills the record for the routine, arms the trigger or closes the shutter
// where the routine does, sends the record and notes the frame's header
// values. Empty when the routine stopped before sending (the host is told).
std::optional<Started> fillAndSend(CameraFamily family, ExposureMode mode, ExposureHost& host,
                                   bool armsTrigger, bool shutterForDark);

using WorkerStart = DownloadOutcome (*)(DownloadWorker&);

// Runs a download worker and waits for it, showing the position on `bar`.
// False when the frame was refused before anything was written (the host
// has been told why; the buffer keeps its last frame).
bool downloadOnWorker(WorkerStart startWorker, BufferRun& run, std::optional<ProgressBarId> bar,
                      Pass pass, ExposureHost& host);

// Decodes the mode's buffer in place as the routine's row says. False (the
// host told why) when the buffer cannot hold the decoding.
bool decodeInPlace(const Started& started, FrameBufferId id, ExposureHost& host);

}  // namespace vesto::cycle
