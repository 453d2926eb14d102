// vesto-cli focus --live N: the main window's Live Focus loop without the
// window. After each frame the star nearest the focus centre is measured as
// the focus assistant measures it, and its figures go out as one line; after
// N frames the loop is told to stop, as a second click on "Live" would.
#include <csignal>
#include <cstdio>
#include <span>
#include <string>

#include "acquisition/live_loop.h"
#include "app/app_state.h"
#include "app/model_table.h"
#include "cli/commands.h"
#include "display/focus_measure.h"
#include "platform/clock.h"

namespace vesto::cli {
namespace {

// How far from the focus centre a star is looked for: the focus window's half height.
constexpr int kLiveSearchRadius = 100;

FocusWindowKind windowKind(FocusRender render) {
    switch (render) {
        case FocusRender::Rows:
            return FocusWindowKind::Rows;
        case FocusRender::StripBayer:
            return FocusWindowKind::StripBayer;
        case FocusRender::Strip:
            break;
    }
    return FocusWindowKind::Strip;
}

class LiveLines final : public LiveHost {
public:
    LiveLines(const RegisterInputs& inputs, int frames) : inputs_(inputs), frames_(frames) {}

    RegisterInputs registerInputs(ExposureMode) override { return inputs_; }
    bool triggerTicked() override { return false; }
    void setTimer1(bool) override {}
    void setStatus(const std::string&) override {}
    void setProgress(ProgressBarId, int) override {}
    void measureOverscan(ExposureMode) override {}
    void warn(const std::string& message) override {
        std::fprintf(stderr, "%s\n", message.c_str());
    }

    void handOff(const FrameHandOff& frame) override {
        ++shown_;
        const FocusWindowKind kind = windowKind(frame.focusRender);
        const cv::Point centre = focusCentreInFrame(kind, App.ModelName, App.FocusCenterX,
                                                    App.FocusCenterY, frame.width, frame.height);
        const FocusStarReport report = measureFocusStar(
            std::span<const std::uint8_t>(FocusBuffer, kFocusBufferSize), frame.width, frame.height,
            centre, kLiveSearchRadius, kind == FocusWindowKind::StripBayer);
        if (report.status == StarMeasureStatus::Measured) {
            ++measured_;
            std::printf("%s\n", focusStarLine(report).c_str());
            std::fflush(stdout);
        } else {
            std::fprintf(stderr, "vesto-cli focus: frame %d: %s\n", shown_, report.message.c_str());
        }
        // The loop finishes this frame and returns.
        if (shown_ >= frames_) App.LiveFocusOn = 0;
    }

    int shown() const { return shown_; }
    int measured() const { return measured_; }

private:
    RegisterInputs inputs_;
    int frames_;
    int shown_ = 0;
    int measured_ = 0;
};

volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int) {
    interrupted = 1;
    std::signal(SIGINT, SIG_DFL);
}

// Ctrl-C ends the loop after the frame under way, as the second click does.
void stopOnInterrupt() {
    if (interrupted) App.LiveFocusOn = 0;
}

}  // namespace

int runLiveFocusLines(const ModelEntry& model, const RegisterInputs& inputs, int frames) {
    LiveLines host(inputs, frames);
    std::signal(SIGINT, onInterrupt);
    setMessagePump(stopOnInterrupt);
    App.ExposureBusy = 1;
    App.LiveFocusOn = 1;
    const bool ran = dispatchLive(model.modelName, ExposureMode::LiveFocus, host);
    App.LiveFocusOn = 0;
    App.ExposureBusy = 0;
    setMessagePump(nullptr);
    std::signal(SIGINT, SIG_DFL);

    if (interrupted) {
        std::fprintf(stderr, "vesto-cli focus: interrupted after %d frames\n", host.shown());
        return kExitInterrupted;
    }
    if (!ran || host.shown() < frames) {
        std::fprintf(stderr, "vesto-cli focus: the live loop ended after %d of %d frames\n",
                     host.shown(), frames);
        return kExitFailed;
    }
    return host.measured() > 0 ? kExitOk : kExitFailed;
}

}  // namespace vesto::cli
