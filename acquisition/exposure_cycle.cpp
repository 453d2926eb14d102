/*
 * Takes one frame from a camera, from filling the register record to handing decoded samples to
 * the host. runExposureRoutine picks the Capture, Preview or Focus routine, and the family's rows
 * decide where its steps differ. The pending frame travels in a Started value and is committed
 * only after download and decode have succeeded, so an early return hands nothing on. App carries
 * the record, patch size, download total and STOP request between steps, so the record must be
 * sent before the download. The timed waits watch frameAbandoned; a running download does not.
 */
#include "acquisition/exposure_cycle.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <span>

#include "acquisition/cycle_steps.h"
#include "acquisition/decoders.h"
#include "acquisition/download_worker.h"
#include "acquisition/frame_commit.h"
#include "app/app_state.h"
#include "driver/camera_driver.h"
#include "platform/clock.h"
#include "platform/text_format.h"

namespace vesto {
namespace cycle {

constexpr std::uint32_t kPollMs = 10;
// The camera whose trigger input the NVX45 routine asks after its buffering.
constexpr const char* kNvx45TriggerDevice = "NVX45S-0";

const char* device() {
    return App.DeviceName ? App.DeviceName : "";
}

// SleepThenPump sleeps 1 ms instead of kPollMs for a quicker download poll, and PumpAndSpin calls
// spinPass in place of a sleep.
void endPass(Pass pass) {
    Clock& clock = systemClock();
    switch (pass) {
        case Pass::PumpThenSleep:
            pumpMessages();
            clock.sleepMs(kPollMs);
            return;
        case Pass::SleepThenPump:
            clock.sleepMs(1);
            pumpMessages();
            return;
        case Pass::PumpAndSpin:
            pumpMessages();
            clock.spinPass();
            return;
    }
}

std::uint32_t elapsedSince(std::uint64_t start) {
    return static_cast<std::uint32_t>(systemClock().nowMs() - start);
}

// A timed wait shown on a progress bar, ending at 100 (or early, when the
// frame is abandoned).
void timedWait(std::uint32_t ms, ProgressBarId bar, Pass pass, ExposureHost& host) {
    // Elapsed time is read from the clock on each pass, not added up from the sleeps, so slow
    // message handling does not accumulate into a longer wait.
    const std::uint64_t start = systemClock().nowMs();
    for (std::uint32_t t = elapsedSince(start); t < ms && !host.frameAbandoned();
         t = elapsedSince(start)) {
        host.setProgress(bar, percentOf(t, ms));
        endPass(pass);
    }
    host.setProgress(bar, 100);
}

void sendRecord(SendVariant send) {
    const RegisterBytes bytes = toBytes(App.Register);
    std::uint32_t total = 0;
    std::int32_t aux = 0;
    if (send == SendVariant::Old)
        sendRegisterNOVIXAOld(device(), bytes, App.PatchSize, &total, &aux);
    else
        sendRegisterNOVIXANew(device(), bytes, App.PatchSize, &total, &aux);
    App.DownloadTotal = total;
    App.AuxOut = aux;
}

// Fills the record for the routine, arms the trigger or closes the shutter
// where the routine does, sends the record and notes the frame's header
// values. Empty when the routine stopped before sending (the host is told).
std::optional<Started> fillAndSend(CameraFamily family, ExposureMode mode, ExposureHost& host,
                                   bool armsTrigger, bool shutterForDark) {
    RegisterInputs in = host.registerInputs(mode);
    in.BinMode = App.BinMode;
    in.CameraCodeFlag = App.CameraCodeFlag;
    in.ExposureTrim = App.Model.ExposureTrim;
    in.FocusCenterY = App.FocusCenterY;

    Started started;
    RegisterFill& fill = started.fill;
    fill = fillRegister(family, mode, in, App.Register);
    // Returning here means that the trigger and the shutter are not touched and nothing is sent.
    if (!fill.stopped.empty()) {
        host.warn(fill.stopped);
        return std::nullopt;
    }
    if (fill.rowExists) App.PatchSize = fill.PatchSize;

    // Without a row the frame keeps the size (and area) it has now.
    PendingFrame& frame = started.frame;
    frame.width = fill.rowExists ? fill.FrameWidth : App.FrameWidth;
    frame.height = fill.rowExists ? fill.FrameHeight : App.FrameHeight;
    if (mode == ExposureMode::Capture) {
        frame.areaX = App.FrameAreaX;
        frame.areaY = App.FrameAreaY;
        frame.areaWidth = App.FrameAreaWidth;
        frame.areaHeight = App.FrameAreaHeight;
        if (fill.copiesFrameArea) takeImageArea(App.Model, fill.areaBin, frame);
    } else {
        frame.areaWidth = frame.width;
        frame.areaHeight = frame.height;
    }

    // An unticked box still sends 0, rather than leaving the camera's setting as it was. Both
    // calls come before the record goes out.
    if (armsTrigger) setTrigEnable_INT(device(), host.triggerTicked() ? 1 : 0);
    if (shutterForDark && in.darkFrame) Shutter(device(), 1);

    sendRecord(fill.send);

    // Every routine notes its frame's values as it starts the exposure.
    frame.values = frameValuesAtStart(
        fill.AskedMs, mode == ExposureMode::Capture ? App.BinMode : std::uint8_t{0});
    return started;
}

// Runs a download worker and waits for it, showing the position on `bar`.
// False when the frame was refused before anything was written (the host
// has been told why; the buffer keeps its last frame).
bool downloadOnWorker(WorkerStart startWorker, BufferRun& run, std::optional<ProgressBarId> bar,
                      Pass pass, ExposureHost& host) {
    // Its destructor joins the thread, so no way out of this function leaves a transfer writing
    // into the buffer.
    DownloadWorker worker;
    const DownloadOutcome outcome = startWorker(worker);
    if (outcome.start == DownloadStart::Refused) {
        host.warn(outcome.message);
        return false;
    }
    // Marked before the window gets its next message, so no reader starts on
    // the samples the worker is writing.
    run.downloading();
    // The flag alone ends this loop. The position only feeds the bar, and an abandoned frame is
    // still waited for because the thread is writing the buffer.
    while (App.DownloadDone.load(std::memory_order_acquire) == 0) {
        if (bar)
            host.setProgress(*bar, percentOf(App.DownloadPosition.load(std::memory_order_relaxed),
                                             App.DownloadTotal));
        endPass(pass);
    }
    App.DownloadDone.store(0, std::memory_order_relaxed);
    worker.join();
    return true;
}

// Decodes the mode's buffer in place as the routine's row says.
bool decodeInPlace(const Started& started, FrameBufferId id, ExposureHost& host) {
    const RegisterFill& fill = started.fill;
    if (fill.decode.op == DecodeOp::None) return true;
    DecodeParams params{fill.decode.width, fill.decode.height, fill.decode.lead};
    if (fill.decode.usesCurrentFrameSize) {
        params.width = started.frame.width;
        params.height = started.frame.height;
    }
    const DecodeResult result = decodeFrame(fill.decode.op, frameBuffer(id), params);
    if (result.status != DecodeStatus::Ok) {
        host.warn("Frame not decoded: " + result.message);
        return false;
    }
    return true;
}

// When STOP cut the exposure short, the frame says how long it really was.
void noteStop(std::uint64_t start, std::uint32_t exposureMs, FrameValues& values) {
    if (App.StopRequest == 0) return;
    // A stop time earlier than start is not used, which also keeps the unsigned subtraction from
    // wrapping. With start 1000, a stop at 3500 and a 5000 ms exposure, exposed is 2500 and is
    // stored; a stop at 6000 or later leaves FrameStoppedMs alone.
    const std::uint64_t at = App.StopRequestMs >= start ? App.StopRequestMs : systemClock().nowMs();
    const std::uint64_t exposed = at - start;
    if (exposed < exposureMs) values.FrameStoppedMs = static_cast<std::uint32_t>(exposed);
}

// A frame nobody wants: the camera stops exposing it (unless STOP told it
// so already), nothing is read out, and the tick runs again.
bool endIfAbandoned(ExposureHost& host) {
    // True tells the caller to return at once. It has to be asked before the download, the last
    // point at which a frame can be dropped unread.
    if (!host.frameAbandoned()) return false;
    if (App.StopRequest == 0) sendForceStop(device());
    host.setTimer1(true);
    return true;
}

// A pause without messages, cut short when the frame is abandoned.
void pauseMs(std::uint32_t ms, ExposureHost& host) {
    const std::uint64_t start = systemClock().nowMs();
    // Sleeps at most kPollMs at a time and shortens the last step: at t = 995 of 1000 ms it sleeps
    // 5.
    for (std::uint32_t t = elapsedSince(start); t < ms && !host.frameAbandoned();
         t = elapsedSince(start))
        systemClock().sleepMs(std::min(ms - t, kPollMs));
}

}  // namespace cycle

namespace {

using namespace cycle;

// Sends the record, exposes, waits for the camera's readout where the row has such a wait, then
// downloads, decodes, commits and hands off. The order is fixed, since each step uses what the one
// before it left in App or in the buffer.
void runCapture(CameraFamily family, ExposureHost& host) {
    const CaptureCycleRow& row = captureCycleRow(family);
    BufferRun run(FrameBufferId::Capture);
    std::optional<Started> started =
        fillAndSend(family, ExposureMode::Capture, host, row.armsTrigger, row.shutterForDark);
    if (!started) return;
    const Pass pass = row.sleeps ? Pass::PumpThenSleep : Pass::PumpAndSpin;

    const std::uint32_t exposure = App.Register.ExposureTime;
    const std::uint64_t start = systemClock().nowMs();
    // Cleared before the exposure starts, so a STOP left from an earlier frame does not end this
    // one.
    App.StopRequest = 0;
    if (row.startStatus) host.setStatus(row.startStatus);
    beginVideo(device());
    if (timerOffBeforeWait(row, exposure)) host.setTimer1(false);
    host.setProgress(ProgressBarId::CaptureTime, 0);

    // STOP is the only input that ends the wait early.
    for (std::uint32_t t = elapsedSince(start);
         t < exposure && App.StopRequest == 0 && !host.frameAbandoned(); t = elapsedSince(start)) {
        host.setProgress(ProgressBarId::CaptureTime, percentOf(t, exposure));
        host.setStatus(exposureProgressText(row.progressText, t, exposure));
        // The rule can hold on many passes, so the host may get setTimer1(false) repeatedly, even
        // when Timer1 was already turned off before the wait.
        if (timerOffInWait(row, exposure, t)) host.setTimer1(false);
        endPass(pass);
    }
    noteStop(start, exposure, started->frame.values);
    host.setProgress(ProgressBarId::CaptureTime, 100);
    if (endIfAbandoned(host)) return;

    if (row.after != AfterWait::None) {
        host.setTimer1(false);
        const std::uint32_t wait = afterWaitMs(row, App.Register.ReadoutSpeed, App.BinMode);
        const Pass afterPass = row.afterWaitSleeps ? Pass::PumpThenSleep : Pass::PumpAndSpin;
        if (row.after == AfterWait::Buffering) {
            host.setStatus(kBufferingText);
            timedWait(wait, ProgressBarId::Capture, afterPass, host);
            if (row.trigStatusPause && getTrigStatu(kNvx45TriggerDevice) != 0) pauseMs(1000, host);
        } else {
            host.setStatus(kCcdReadingText);
            pumpMessages();
            timedWait(wait, ProgressBarId::Capture, afterPass, host);
            // Asks about once a second until the status is 0 or the frame is abandoned; STOP does
            // not end this wait. Messages are handled once per round, before the pause.
            while (!host.frameAbandoned() && getCameraStatu(device()) != 0) {
                host.setStatus(kWaitingBufferedText);
                pumpMessages();
                pauseMs(1000, host);
            }
        }
    }
    if (endIfAbandoned(host)) return;

    if (row.downloadingStatus) host.setStatus(kDownloadingText);
    host.setProgress(ProgressBarId::Capture, 0);
    const bool downloaded =
        downloadOnWorker(downloadUSB_Capture, run, ProgressBarId::Capture, pass, host);
    if (downloaded) host.setProgress(ProgressBarId::Capture, 100);
    // Timer1 comes back on for a refused frame too, so this stands before the return.
    host.setTimer1(true);
    if (!downloaded) return;

    if (!decodeInPlace(*started, FrameBufferId::Capture, host)) return;
    // Commit comes first because the hand-off reads its width and height from App, not from the
    // pending frame.
    run.commit(started->frame);
    host.handOff({.mode = ExposureMode::Capture,
                  .width = App.FrameWidth,
                  .height = App.FrameHeight,
                  .measuresOverscan = row.measuresOverscan});
    if (row.doneStatus) host.setStatus(kDoneText);
}

// Follows Capture's order without the readout wait. STOP does not end its exposure wait, which
// tests only frameAbandoned.
void runPreview(CameraFamily family, ExposureHost& host) {
    const PreviewCycleRow& row = previewCycleRow(family);
    BufferRun run(FrameBufferId::Preview);
    std::optional<Started> started =
        fillAndSend(family, ExposureMode::Preview, host, row.armsTrigger, /*shutterForDark=*/false);
    if (!started) return;

    const std::uint32_t exposure = App.Register.ExposureTime;
    const std::uint64_t start = systemClock().nowMs();
    // This local hides the function of the same name. Rows with timerOnDuringWait turn Timer1 off
    // after the wait instead; NVX57, which downloads on the GUI thread, does neither.
    const bool timerOffBeforeWait = !row.timerOnDuringWait && !row.downloadOnGuiThread;
    if (timerOffBeforeWait) host.setTimer1(false);
    beginVideo(device());
    host.setProgress(ProgressBarId::PreviewTime, 0);
    for (std::uint32_t t = elapsedSince(start); t < exposure && !host.frameAbandoned();
         t = elapsedSince(start)) {
        host.setProgress(ProgressBarId::PreviewTime, percentOf(t, exposure));
        endPass(Pass::PumpThenSleep);
    }
    if (endIfAbandoned(host)) return;
    host.setProgress(ProgressBarId::PreviewTime, 100);
    if (row.timerOnDuringWait) host.setTimer1(false);
    host.setProgress(ProgressBarId::Preview, 0);

    bool decoded = false;
    if (row.downloadOnGuiThread) {
        // This camera's routine reads the frame itself, holding the window.
        if (App.DownloadTotal > kPreviewBufferSize) {
            // This path does not go through DownloadWorker::start, so it makes the size check
            // itself before the buffer is touched.
            host.warn(oversizeMessage(App.DownloadTotal, kPreviewBufferSize));
            host.setTimer1(true);
            return;
        }
        run.downloading();
        std::atomic<std::uint32_t> position{0};
        readUSB2B(device(), App.PatchSize, App.DownloadTotal, PreviewBuffer, &position);
        host.setProgress(ProgressBarId::Preview, 100);
        host.setTimer1(true);
    } else {
        const Pass pass = row.fastDownloadPoll ? Pass::SleepThenPump : Pass::PumpThenSleep;
        if (!downloadOnWorker(downloadUSB_Preview, run, ProgressBarId::Preview, pass, host)) {
            host.setTimer1(true);
            return;
        }
        host.setProgress(ProgressBarId::Preview, 100);
        // These rows keep Timer1 off until decoding is over, so the failure path has to turn it on
        // itself.
        if (row.decodeBeforeTimerOn) {
            if (!decodeInPlace(*started, FrameBufferId::Preview, host)) {
                host.setTimer1(true);
                return;
            }
            decoded = true;
        }
        host.setTimer1(true);
    }
    // The flag keeps a frame from being decoded twice; decoding works in place, so a second run
    // would take decoded samples for raw ones.
    if (!decoded && !decodeInPlace(*started, FrameBufferId::Preview, host)) return;

    run.commit(started->frame);
    host.handOff({.mode = ExposureMode::Preview,
                  .width = row.handOffWidth ? row.handOffWidth : App.FrameWidth,
                  .height = row.handOffHeight ? row.handOffHeight : App.FrameHeight});
    if (row.clearsExposureBusy) App.ExposureBusy = 0;
}

// Arms no trigger, closes no shutter and shows no progress. Timer1 is off during the transfer and
// comes back on whether or not the frame was accepted.
void runFocus(CameraFamily family, ExposureHost& host) {
    const FocusCycleRow& row = focusCycleRow(family);
    BufferRun run(FrameBufferId::Focus);
    std::optional<Started> started = fillAndSend(family, ExposureMode::Focus, host,
                                                 /*armsTrigger=*/false, /*shutterForDark=*/false);
    if (!started) return;
    if (row.clearsStopRequest) App.StopRequest = 0;
    if (row.beginVideoFirst) {
        beginVideo(device());
        host.setTimer1(false);
    } else {
        host.setTimer1(false);
        beginVideo(device());
    }
    // No exposure wait: the transfer returns once the strip has been read.
    const bool downloaded =
        downloadOnWorker(downloadUSB_Focus, run, std::nullopt, Pass::PumpThenSleep, host);
    host.setTimer1(true);
    if (!downloaded || !decodeInPlace(*started, FrameBufferId::Focus, host)) return;

    run.commit(started->frame);
    host.handOff({.mode = ExposureMode::Focus,
                  .width = App.FrameWidth,
                  .height = App.FrameHeight,
                  .focusRender = row.render});
}

}  // namespace

// True means that the routine ran, not that a frame was handed off: a refused, abandoned or
// undecoded frame also gives true. The two live modes give false even when hasRoutine accepts
// them.
bool runExposureRoutine(CameraFamily family, ExposureMode mode, ExposureHost& host) {
    if (!hasRoutine(family, mode)) return false;
    switch (mode) {
        case ExposureMode::Capture:
            runCapture(family, host);
            return true;
        case ExposureMode::Preview:
            runPreview(family, host);
            return true;
        case ExposureMode::Focus:
            runFocus(family, host);
            return true;
        case ExposureMode::LivePreview:
        case ExposureMode::LiveFocus:
            break;
    }
    return false;
}

// The flag is set last, after the time that noteStop pairs with it.
void requestStop() {
    sendForceStop(device());
    App.StopRequestMs = systemClock().nowMs();
    App.StopRequest = 1;
}

// Below and AtMost differ only at the limit itself: NVX31 (Below 3000) leaves Timer1 alone at 3000
// ms, while NVX37 (AtMost 5000) turns it off at 5000 ms.
bool timerOffBeforeWait(const CaptureCycleRow& row, std::uint32_t exposureMs) {
    switch (row.pre) {
        case PreWaitRule::Never:
            return false;
        case PreWaitRule::Always:
            return true;
        case PreWaitRule::Below:
            return exposureMs < row.preLimit;
        case PreWaitRule::AtMost:
            return exposureMs <= row.preLimit;
    }
    return false;
}

// For NVX53 (RemainingSigned, 9000) a 20000 ms exposure gives remaining = 11000, so Timer1 goes
// off once more than 11000 ms have elapsed. With an exposure shorter than the limit, signedness
// decides: 5000 - 9000 is -4000, true from the first pass, while NVX42's unsigned 4000 - 5000
// wraps to 4,294,966,296, which the elapsed time does not reach. ElapsedBelow works the other way
// round, true from the start until inLimit is reached.
bool timerOffInWait(const CaptureCycleRow& row, std::uint32_t exposureMs, std::uint32_t elapsedMs) {
    const std::uint32_t remaining = exposureMs - row.inLimit;  // wraps like the camera code's
    switch (row.in) {
        case InWaitRule::Never:
            return false;
        case InWaitRule::RemainingSigned:
            return static_cast<std::int32_t>(remaining) < static_cast<std::int32_t>(elapsedMs);
        case InWaitRule::RemainingUnsigned:
            return remaining < elapsedMs;
        case InWaitRule::ElapsedBelow:
            return elapsedMs < row.inLimit;
    }
    return false;
}

// A speed past the table uses its last entry, and a bin mode below 1 counts as 1, which also rules
// out dividing by zero. For NVX45 (12000, 4000, 20000), speed 0 at bin 2 gives 6000 ms, and speed
// 5 at bin 4 gives 20000 / 4 = 5000 ms.
std::uint32_t afterWaitMs(const CaptureCycleRow& row, std::uint8_t readoutSpeed, int binMode) {
    if (row.after == AfterWait::None) return 0;
    const std::size_t speed = std::min<std::size_t>(readoutSpeed, row.afterMs.size() - 1);
    const auto bin = static_cast<std::uint32_t>(std::max(binMode, 1));
    return row.afterMs[speed] / bin;
}

// A zero exposure shows zero percent instead of dividing by it, and a null prefix counts as empty
// text. Elapsed 1234 of 5000 gives 24.68, which formatTenths turns into text.
std::string exposureProgressText(const char* prefix, std::uint32_t elapsedMs,
                                 std::uint32_t exposureMs) {
    const double percent =
        exposureMs == 0 ? 0.0 : static_cast<double>(elapsedMs) * 100.0 / exposureMs;
    return std::string(prefix ? prefix : "") + formatTenths(percent) + "%";
}

// Rounds down, so a wait that loops while elapsed is below total shows at most 99: 2999 of 3000 is
// 299900 / 3000 = 99. The product wraps at 32 bits, so 42,949,673 * 100 becomes 4 before the
// division.
int percentOf(std::uint32_t done, std::uint32_t total) {
    if (total == 0) return 0;
    return static_cast<int>(static_cast<std::uint32_t>(done * 100u) / total);
}

}  // namespace vesto
