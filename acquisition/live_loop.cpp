/*
 * Repeats exposure, download, decode and hand-off for the two live modes. The model name is turned
 * into a family, the mode picks the loop, and the loop works from one Started value that lasts
 * until it ends; only its header values are renewed in each pass. App.Register, the live flags and
 * LiveSettingsChanged are shared with the window's handlers, which run while a wait pumps
 * messages. The live flag has to be 1 before the call: otherwise the record is sent but no frame
 * is taken.
 */
#include "acquisition/live_loop.h"

#include "acquisition/cycle_steps.h"
#include "acquisition/exposure_dispatch.h"
#include "acquisition/live_rows.h"
#include "app/app_state.h"
#include "driver/camera_driver.h"
#include "platform/clock.h"

namespace vesto {
namespace {

using namespace cycle;

// The bars moved during the frame: their positions go into the record, which
// is sent again as it stands otherwise. The read-out window is not placed
// again, so a focus region moved meanwhile counts from the next start.
// The exposure asked for is what the observer set: the record's value after
// a resend, the fill's (before the model's trim) until then.
void resendIfChanged(ExposureMode mode, SendVariant send, LiveHost& host, std::uint32_t& askedMs) {
    // Called after the hand-off, between two exposures, so the new positions count from the next
    // beginVideo. Without a move, both the record and askedMs stay as they are.
    if (App.LiveSettingsChanged != 1) return;
    const RegisterInputs in = host.registerInputs(mode);
    App.Register.Gain = static_cast<std::uint8_t>(in.gainBar);
    App.Register.Offset = static_cast<std::uint8_t>(in.offsetBar);
    App.Register.ExposureTime = static_cast<std::uint32_t>(in.exposureBar);
    sendRecord(send);
    // The caller's variable is updated through the reference, so the next pass puts the new
    // exposure into its header values.
    askedMs = App.Register.ExposureTime;
    App.LiveSettingsChanged = 0;
}

void runLivePreview(CameraFamily family, LiveHost& host) {
    const LivePreviewRow& row = livePreviewRow(family);
    std::optional<Started> started = fillAndSend(family, ExposureMode::LivePreview, host,
                                                 /*armsTrigger=*/false, /*shutterForDark=*/false);
    if (!started) return;
    const RegisterFill& fill = started->fill;
    std::uint32_t askedMs = fill.AskedMs;
    // A move made before this point is already in the record just filled. Where the row keeps the
    // flag, a value of 1 left from earlier costs one resend after the first frame.
    if (row.clearsSettingsFlag) App.LiveSettingsChanged = 0;
    const std::uint64_t loopStart = systemClock().nowMs();
    if (row.timerAroundLoop) host.setTimer1(false);
    const bool timerPerFrame = !row.timerAroundLoop;

    while (App.LivePreviewOn == 1) {
        const std::uint64_t start = row.startTakenOnce ? loopStart : systemClock().nowMs();
        // Each frame of the loop is its own: its values are those it starts with.
        BufferRun run(FrameBufferId::Preview);
        started->frame.values = frameValuesAtStart(askedMs, 0);
        if (timerPerFrame && !row.timerOffAfterWait) host.setTimer1(false);
        beginVideo(device());
        host.setProgress(ProgressBarId::PreviewTime, 0);
        // The wait follows the exposure in the record, which the model's trim may have changed,
        // while the header also keeps the one asked for in askedMs.
        const std::uint32_t exposure = App.Register.ExposureTime;
        for (std::uint32_t t = elapsedSince(start); t < exposure; t = elapsedSince(start)) {
            host.setProgress(ProgressBarId::PreviewTime, percentOf(t, exposure));
            endPass(Pass::PumpThenSleep);
        }
        // The wait reports only while t is below the exposure, so the full bar has to be set here;
        // with an exposure of 0 the loop body never runs.
        host.setProgress(ProgressBarId::PreviewTime, 100);
        if (timerPerFrame && row.timerOffAfterWait) host.setTimer1(false);

        host.setProgress(ProgressBarId::Preview, 0);
        const bool downloaded = downloadOnWorker(downloadUSB_Preview, run, ProgressBarId::Preview,
                                                 Pass::PumpThenSleep, host);
        if (downloaded) host.setProgress(ProgressBarId::Preview, 100);
        // Timer1 comes back on before the result is tested, so a failed frame does not leave it
        // off. With timerAroundLoop the line after the loop does this, also after a break.
        if (timerPerFrame) host.setTimer1(true);
        if (!downloaded || !decodeInPlace(*started, FrameBufferId::Preview, host)) {
            // The break alone would end the loop; clearing the flag also tells the rest of the
            // program that the live mode is over.
            App.LivePreviewOn = 0;
            break;
        }
        // The commit precedes the hand-off, so that the buffer's record already describes the new
        // samples when the window is handed the frame.
        run.commit(started->frame);

        host.handOff({.mode = ExposureMode::Preview,
                      .width = started->frame.width,
                      .height = started->frame.height});
        resendIfChanged(ExposureMode::LivePreview, fill.send, host, askedMs);
        if (!row.overscanAfterLoop) host.measureOverscan(ExposureMode::Preview);
    }

    if (row.timerAroundLoop) host.setTimer1(true);
    if (row.overscanAfterLoop) host.measureOverscan(ExposureMode::Preview);
}

void runLiveFocus(CameraFamily family, LiveHost& host) {
    const LiveFocusRow& row = liveFocusRow(family);
    const FocusRender render = focusCycleRow(family).render;
    std::optional<Started> started = fillAndSend(family, ExposureMode::LiveFocus, host,
                                                 /*armsTrigger=*/false, /*shutterForDark=*/false);
    if (!started) return;
    const RegisterFill& fill = started->fill;
    std::uint32_t askedMs = fill.AskedMs;
    App.LiveSettingsChanged = 0;
    // Without the sleep the download wait pumps messages in a busy loop, which takes processor
    // time but notices the end of the transfer sooner.
    const Pass pass = row.downloadWaitSleeps ? Pass::PumpThenSleep : Pass::PumpAndSpin;

    while (App.LiveFocusOn == 1) {
        if (row.clearsStopRequest) App.StopRequest = 0;
        host.setTimer1(false);
        // Declared inside the loop, so each pass marks the buffer Exposing anew and the destructor
        // puts it back to Holding, also on the break.
        BufferRun run(FrameBufferId::Focus);
        started->frame.values = frameValuesAtStart(askedMs, 0);
        beginVideo(device());
        // No exposure wait: the transfer returns once the strip has been read.
        const bool downloaded = downloadOnWorker(downloadUSB_Focus, run, std::nullopt, pass, host);
        host.setTimer1(true);
        if (!downloaded || !decodeInPlace(*started, FrameBufferId::Focus, host)) {
            App.LiveFocusOn = 0;
            break;
        }
        run.commit(started->frame);

        host.handOff({.mode = ExposureMode::Focus,
                      .width = started->frame.width,
                      .height = started->frame.height,
                      .focusRender = render});
        resendIfChanged(ExposureMode::LiveFocus, fill.send, host, askedMs);
        host.measureOverscan(ExposureMode::Focus);
    }
}

}  // namespace

bool runLiveRoutine(CameraFamily family, ExposureMode mode, LiveHost& host) {
    // True means that the routine was entered, not that a frame arrived: it is also returned when
    // fillAndSend gives nothing and the loop never starts.
    if (!hasRoutine(family, mode)) return false;
    switch (mode) {
        case ExposureMode::LivePreview:
            runLivePreview(family, host);
            return true;
        case ExposureMode::LiveFocus:
            runLiveFocus(family, host);
            return true;
        case ExposureMode::Preview:
        case ExposureMode::Capture:
        case ExposureMode::Focus:
            break;
    }
    return false;
}

bool dispatchLive(std::string_view modelName, ExposureMode mode, LiveHost& host) {
    const std::optional<CameraFamily> family = dispatchFamily(modelName, mode);
    // The test of family comes first, so an empty result is never dereferenced and a name without
    // a family gives false.
    return family && runLiveRoutine(*family, mode, host);
}

}  // namespace vesto
