// vesto-cli capture | preview | focus: one or more exposures of a simulated
// camera without windows, through the same exposure engine as the main
// window, each frame written as a FITS file when -o names one.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "acquisition/exposure_dispatch.h"
#include "app/app_state.h"
#include "app/model_names.h"
#include "app/model_selection.h"
#include "app/model_table.h"
#include "automation/headless_camera.h"
#include "automation/supervisor_tick.h"
#include "cli/commands.h"
#include "cli/indi_commands.h"
#include "driver/camera_driver.h"
#include "files/fit_header_table.h"
#include "files/fits_writer.h"
#include "files/frame_save.h"
#include "platform/clock.h"
#include "platform/regular_file.h"

namespace vesto::cli {
namespace {

// Runs the capture, preview and focus commands: it turns the arguments into one set of options,
// checks them, and takes frames one after another. runExposures parses first, then either hands
// over to runIndi or opens the chosen model itself; unless Live Focus is asked for, both ways end
// in takeFrames. The exposure and the output name are checked before a camera is reached. Settings
// travel partly in the RegisterInputs that TerminalHost gives back and partly in the global App,
// which must be filled before the first exposure. Ctrl-C is one flag, set by the signal handler
// and read by the pump, the host and the loop.
struct Options {
    ExposureMode mode = ExposureMode::Capture;
    const char* command = "capture";
    std::string model;
    int bin = 1;
    std::optional<std::string> exposure;
    int gain = 0;
    int offset = 130;
    bool highSpeed = false;
    bool dark = false;
    bool trim = false;
    int count = 1;
    std::string output;
    bool outputGiven = false;                   // -o, even with an empty name
    int live = 0;                               // Live Focus frames; 0: single exposures
    std::optional<std::pair<int, int>> center;  // the focus area's centre, Preview pixels
    std::string indi;                           // HOST:PORT of an INDI server, in place of --model
    std::string device;                         // the INDI camera
};

// Exposure bar range of each mode, in its unit.
struct BarRange {
    int minimum, maximum;
};

// Hands back the exit code so that a caller can print and leave in one statement.
int usage(const Options& o, const char* what) {
    std::fprintf(stderr, "vesto-cli %s: %s\n", o.command, what);
    return kExitUsage;
}

// The whole text must be a decimal number: "12x" stops at the x and is refused. errno is cleared
// first because strtol sets it on overflow but does not reset it. The range is tested while the
// value is still a long, and out keeps its old value on failure.
bool parseInt(const char* text, int minimum, int maximum, int& out) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < minimum || v > maximum) return false;
    out = static_cast<int>(v);
    return true;
}

// "2s", "1.5s" is refused; "500ms" or "500" (milliseconds).
struct Exposure {
    int value = 0;
    bool seconds = false;
};
// "500ms" gives 500 with seconds false, "2s" gives 2 with seconds true, and "1.5s" fails because
// strtol stops at the point. An empty text, or a unit without a number, is refused by parseInt.
std::optional<Exposure> parseExposure(std::string_view text) {
    Exposure e;
    std::string digits(text);
    // "ms" has to be tried before "s": "500ms" also ends in s, and taking off that one letter
    // would leave "500m", which cannot be read.
    if (digits.size() > 2 && digits.compare(digits.size() - 2, 2, "ms") == 0) {
        digits.resize(digits.size() - 2);
    } else if (!digits.empty() && digits.back() == 's') {
        digits.pop_back();
        e.seconds = true;
    }
    // This ceiling only bounds the reading; setExposure applies the range of the mode.
    if (!parseInt(digits.c_str(), 0, 100'000'000, e.value)) return std::nullopt;
    return e;
}

// The Capture bar counts in its unit; the Preview and Focus bars in ms.
std::optional<std::string> setExposure(const Options& o, RegisterInputs& in) {
    // The default depends on the mode, so the option stays unset until here instead of holding a
    // fixed text.
    const std::string text = o.exposure.value_or(o.mode == ExposureMode::Capture ? "1s" : "100ms");
    const std::optional<Exposure> e = parseExposure(text);
    if (!e) return "cannot read the exposure \"" + text + "\" (write e.g. 2s or 500ms)";
    if (o.mode == ExposureMode::Capture) {
        // The limit is on the number, not on the time: "5s" is accepted, while "5000ms" is refused
        // although it is as long. Zero passes here; the other modes start at 1 ms.
        if (e->value > 3600) return "the Capture exposure goes up to 3600 s or 3600 ms";
        in.exposureBar = e->value;
        in.captureUnitSeconds = e->seconds;
        return std::nullopt;
    }
    // "5s" becomes 5000, which Preview accepts and Focus refuses, since its bar ends at 3600.
    const long ms = e->seconds ? long{e->value} * 1000 : e->value;
    const BarRange range = o.mode == ExposureMode::Preview ? BarRange{1, 10000} : BarRange{1, 3600};
    if (ms < range.minimum || ms > range.maximum)
        return "the exposure goes from " + std::to_string(range.minimum) + " to " +
               std::to_string(range.maximum) + " ms in this mode";
    in.exposureBar = static_cast<int>(ms);
    return std::nullopt;
}

// "m31.fit" -> "m31-003.fit" for the third of several frames.
std::string numberedName(const std::string& name, int index, int count) {
    // A single frame keeps the name exactly as typed.
    if (count <= 1) return name;
    char number[16];
    // Three digits are a minimum width, so names sort in order up to 999; frame 1000 becomes
    // "-1000". With at most 9999 frames the buffer has room to spare.
    std::snprintf(number, sizeof number, "-%03d", index);
    const std::size_t slash = name.find_last_of('/');
    const std::size_t dot = name.find_last_of('.');
    // A dot counts only after the last slash. In "run.d/m31" it belongs to the folder, so the
    // third frame is "run.d/m31-003" and the folder name stays whole.
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    if (!hasExtension) return name + number;
    return name.substr(0, dot) + number + name.substr(dot);
}

// Ctrl-C abandons the frame: the routine tells the camera to stop, as STOP
// does, and ends at its next wait without reading the frame out; no more
// frames are taken or written. A second Ctrl-C ends the program at once.
volatile std::sig_atomic_t interrupted = 0;

// The engine's progress on the terminal: one line redrawn in place, or plain
// lines (one per stage) when the output is a file or a pipe.
class TerminalHost final : public ExposureHost {
public:
    TerminalHost(RegisterInputs inputs, bool interactive)
        : inputs_(inputs), interactive_(interactive) {}

    // Nothing moves the bars during a run, so each frame gets the values fixed on the command
    // line, whatever mode is asked for.
    RegisterInputs registerInputs(ExposureMode) override { return inputs_; }
    bool triggerTicked() override { return false; }
    void setTimer1(bool) override {}
    void setStatus(const std::string& text) override {
        // Texts that differ only in their percentage fall into one stage, so a log file gets one
        // line for it and not one for each step.
        const std::string stage = stageOf(text);
        if (stage != stage_) {
            stage_ = stage;
            if (!interactive_) std::fprintf(stderr, "%s\n", stage.c_str());
        }
        draw();
    }
    void setProgress(ProgressBarId bar, int percent) override {
        // Any bar other than the two exposure bars is shown as the download.
        const bool exposure =
            bar == ProgressBarId::CaptureTime || bar == ProgressBarId::PreviewTime;
        int& slot = exposure ? exposurePercent_ : downloadPercent_;
        // An unchanged figure is dropped here, which spares the terminal a redraw.
        if (slot == percent) return;
        slot = percent;
        draw();
    }
    void handOff(const FrameHandOff& frame) override {
        // takeFrames compares this count before and after an exposure to learn whether a frame
        // really arrived.
        frames_ += 1;
        if (interactive_) {
            // Returns to the first column and erases the progress line, so that the frame's size
            // takes its place.
            std::fprintf(stderr, "\r\033[K");
            drawn_ = false;
        }
        std::fprintf(stderr, "frame %d x %d\n", frame.width, frame.height);
    }
    void warn(const std::string& message) override {
        // The newline leaves the progress line standing and puts the message below it; without it
        // the text would run on from the bars.
        if (interactive_ && drawn_) std::fprintf(stderr, "\n");
        drawn_ = false;
        std::fprintf(stderr, "%s\n", message.c_str());
        warned_ = true;
    }

    // Reads the signal flag itself, so the answer does not depend on the message pump having run.
    bool frameAbandoned() override { return interrupted != 0; }

    void startFrame() {
        // -1 stands for no figure yet, so even a first report of 0 differs and is drawn. Clearing
        // the stage lets the same stage names be printed again for the next frame.
        exposurePercent_ = downloadPercent_ = -1;
        stage_.clear();
    }
    int frames() const { return frames_; }
    bool warned() const { return warned_; }

private:
    // A progress text is one stage, whatever its figure.
    static std::string stageOf(const std::string& text) {
        if (!text.empty() && text.back() == '%') return "Exposing";
        return text;
    }
    static std::string bar(int percent) {
        // Twenty cells of 5 percent each: 47 gives 9 marks and 11 dots. The clamp turns the
        // starting -1 into an empty bar and keeps the dot count from going below zero.
        const int filled = std::clamp(percent, 0, 100) / 5;
        return std::string(static_cast<std::size_t>(filled), '#') +
               std::string(static_cast<std::size_t>(20 - filled), '.');
    }
    void draw() {
        if (!interactive_) return;
        std::fprintf(stderr, "\r\033[Kexposure [%s] %3d%%  download [%s] %3d%%  %s",
                     bar(exposurePercent_).c_str(), std::max(exposurePercent_, 0),
                     bar(downloadPercent_).c_str(), std::max(downloadPercent_, 0), stage_.c_str());
        std::fflush(stderr);
        drawn_ = true;
    }

    RegisterInputs inputs_;
    bool interactive_;
    int exposurePercent_ = -1, downloadPercent_ = -1;
    std::string stage_;
    bool drawn_ = false;
    bool warned_ = false;
    int frames_ = 0;
};

FrameBufferId bufferOf(ExposureMode mode) {
    // The live modes share the buffer of their single-frame mode. Capture leaves the switch and
    // takes the final return.
    switch (mode) {
        case ExposureMode::Preview:
        case ExposureMode::LivePreview:
            return FrameBufferId::Preview;
        case ExposureMode::Focus:
        case ExposureMode::LiveFocus:
            return FrameBufferId::Focus;
        case ExposureMode::Capture:
            break;
    }
    return FrameBufferId::Capture;
}

// How every Capture frame of the run is saved: the user's keywords are read
// once, as the header editor keeps them in this folder.
HeldFrameSave captureSaveOptions(const Options& o, const ModelEntry* model) {
    HeldFrameSave save;
    save.imageAreaOnly = o.trim;
    // An INDI camera comes with a null model, so its frames are saved as not being from a colour
    // camera.
    save.colorCamera = model != nullptr && model->colorTick == Tri::On;
    const FitHeaderLoad table = startupFitHeaderTable();
    // Skipped rows are each named below, so the general message about a damaged table is printed
    // only when no row was skipped. Neither case stops the run.
    const UsableKeywords usable = usableUserKeywords(table);
    // A table that cannot be read leaves the frames without user keywords,
    // a damaged row is left out; say which.
    if (table.status == FitHeaderLoadStatus::CannotRead ||
        (table.status == FitHeaderLoadStatus::Damaged && usable.skipped.empty()))
        std::fprintf(stderr, "vesto-cli %s: %s\n", o.command, table.message.c_str());
    for (const std::string& row : usable.skipped)
        std::fprintf(stderr, "vesto-cli %s: %s: %s\n", o.command, kFitHeaderFileName, row.c_str());
    save.userKeywords = usable.keywords;
    return save;
}

// The handler only sets the flag; the stopping is done later by stopOnInterrupt, outside signal
// context. Restoring the default action is what lets a second Ctrl-C end the program.
void onInterrupt(int) {
    interrupted = 1;
    std::signal(SIGINT, SIG_DFL);
}

// The headless program's message pump: the only message is Ctrl-C.
void stopOnInterrupt() {
    // The flag stays set for the rest of the run, so the StopRequest test keeps later calls of the
    // pump from asking again. With no exposure under way there is nothing to stop, and the loop in
    // takeFrames sees the flag itself.
    if (interrupted && App.ExposureBusy && !App.StopRequest) requestStop();
}

// The mode and command name must already be in the options: an option that belongs to another mode
// fails its test and ends as an unknown argument, as --bin does for preview. A repeated option
// overwrites the earlier value.
int parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Looked up before it is known whether this option takes a value; null at the end of the
        // line. needValue then steps i over it, so the value is not read again as an option.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        auto needValue = [&](const char* name) {
            if (!value) {
                usage(o, (std::string(name) + " needs a value").c_str());
                return false;
            }
            ++i;
            return true;
        };
        if (a == "--model") {
            if (!needValue("--model")) return kExitUsage;
            o.model = value;
        } else if (a == "--indi") {
            if (!needValue("--indi")) return kExitUsage;
            o.indi = value;
        } else if (a == "--device") {
            if (!needValue("--device")) return kExitUsage;
            o.device = value;
        } else if (a == "--bin" && o.mode == ExposureMode::Capture) {
            if (!needValue("--bin") || !parseInt(value, 1, 4, o.bin))
                return usage(o, "--bin takes 1, 2, 3 or 4");
        } else if (a == "--exposure") {
            if (!needValue("--exposure")) return kExitUsage;
            o.exposure = value;
        } else if (a == "--gain") {
            if (!needValue("--gain") || !parseInt(value, 0, 63, o.gain))
                return usage(o, "--gain takes 0 to 63");
        } else if (a == "--offset") {
            if (!needValue("--offset") || !parseInt(value, 0, 255, o.offset))
                return usage(o, "--offset takes 0 to 255");
        } else if (a == "--count") {
            if (!needValue("--count") || !parseInt(value, 1, 9999, o.count))
                return usage(o, "--count takes 1 to 9999");
        } else if (a == "-o") {
            if (!needValue("-o")) return kExitUsage;
            o.output = value;
            o.outputGiven = true;
        } else if (a == "--live" && o.mode == ExposureMode::Focus) {
            if (!needValue("--live") || !parseInt(value, 1, 1'000'000, o.live))
                return usage(o, "--live takes the number of frames, 1 or more");
        } else if (a == "--center" && o.mode == ExposureMode::Focus) {
            if (!needValue("--center")) return kExitUsage;
            int x = 0, y = 0;
            const std::string text = value;
            // Split at the first comma: "640,480" gives 640 and 480. A second comma stays in the Y
            // part, where parseInt refuses it. The 65535 limit is what lets takeFocusCenter narrow
            // both numbers to 16 bits.
            const std::size_t comma = text.find(',');
            if (comma == std::string::npos ||
                !parseInt(text.substr(0, comma).c_str(), 0, 65535, x) ||
                !parseInt(text.substr(comma + 1).c_str(), 0, 65535, y))
                return usage(o, "--center takes the focus area's centre X,Y in Preview pixels");
            o.center = std::pair(x, y);
        } else if (a == "--high-speed" && o.mode == ExposureMode::Capture) {
            o.highSpeed = true;
        } else if (a == "--dark") {
            o.dark = true;
        } else if (a == "--trim" && o.mode == ExposureMode::Capture) {
            o.trim = true;
        } else {
            return usage(o, ("unknown argument \"" + std::string(a) + "\"").c_str());
        }
    }
    // Once this passes, a non-empty indi means that a device is named and no model is, so the
    // callers choose the path by indi alone.
    if (const std::string problem = cameraOptionsProblem(o.model, o.indi, o.device);
        !problem.empty())
        return usage(o, problem.c_str());
    if (!o.indi.empty()) {
        // Gain and offset are recognised as given by differing from their defaults, so 0 and 130
        // here must stay equal to the initial values in Options.
        if (o.highSpeed || o.trim || o.gain != 0 || o.offset != 130)
            return usage(o, "an INDI camera takes no --high-speed, --trim, --gain or --offset");
        if (o.live > 0)
            return usage(o, "an INDI camera has no Live Focus here; take --count frames");
    }
    if (o.live > 0 && (o.count != 1 || o.outputGiven))
        return usage(o, "--live writes no files and takes no --count");
    // A frame is never taken for a name that cannot hold it.
    if (o.outputGiven) {
        // outputGiven decides and not the text, so an empty name after -o is judged here instead
        // of passing for a run without files.
        if (const std::string problem = outputNameProblem(o.output); !problem.empty())
            return usage(o, ("-o \"" + o.output + "\": " + problem).c_str());
    }
    return kExitOk;
}

// The frames of a run, whatever the camera: each exposed through the host,
// written when -o names a file. Ctrl-C abandons the frame then exposing.
int takeFrames(const Options& o, HeadlessCamera& camera, const RegisterInputs& in,
               const HeldFrameSave& save) {
    TerminalHost host(in, isatty(STDERR_FILENO) != 0);
    // The loop below leaves by break and not by return, so that the handler and the pump are
    // always taken down again after it. The pump must not outlive the run.
    std::signal(SIGINT, onInterrupt);
    setMessagePump(stopOnInterrupt);
    int rc = kExitOk;
    for (int i = 1; i <= o.count && !interrupted; ++i) {
        host.startFrame();
        // An exposure can end without a problem text and still deliver nothing; an unchanged count
        // then makes it a failure.
        const int framesBefore = host.frames();
        const std::string problem = camera.expose(o.mode, host);
        // Tested before the result, so that an abandoned frame is reported as an interruption and
        // not as "no frame arrived".
        if (interrupted) break;
        if (!problem.empty() || host.frames() == framesBefore) {
            std::fprintf(stderr, "vesto-cli %s: %s\n", o.command,
                         problem.empty() ? "no frame arrived" : problem.c_str());
            rc = kExitFailed;
            break;
        }
        // Without -o the frames are still exposed and their sizes printed, but nothing is kept.
        if (o.output.empty()) continue;
        // Each frame is written before the next exposure, which uses the same buffer. A failed
        // write ends the run, so no later frame is taken.
        if (!writeHeldFrameFile(numberedName(o.output, i, o.count), bufferOf(o.mode), save)) {
            rc = kExitFailed;
            break;
        }
    }
    setMessagePump(nullptr);
    std::signal(SIGINT, SIG_DFL);
    // The interruption decides the exit code, whatever rc holds. Files of earlier frames stay on
    // disk.
    if (interrupted) {
        std::fprintf(stderr, "vesto-cli %s: interrupted; the frame then exposing was not written\n",
                     o.command);
        return kExitInterrupted;
    }
    return rc;
}

// Nothing is exposed when the place cannot take the files.
bool outputWritable(const Options& o) {
    if (o.output.empty()) return true;
    // Only the first name is probed: for five frames of "m31.fit" that is "m31-001.fit". The rest
    // go to the same folder.
    const ProbeResult probe = ProbeSaveLocation(numberedName(o.output, 1, o.count));
    if (probe.writable()) return true;
    std::fprintf(stderr, "vesto-cli %s: cannot write %s\n", o.command, probe.message.c_str());
    return false;
}

void takeFocusCenter(const Options& o) {
    // Without --center the App keeps the centre it already has.
    if (!o.center) return;
    App.FocusCenterX = static_cast<std::uint16_t>(o.center->first);
    App.FocusCenterY = static_cast<std::uint16_t>(o.center->second);
}

// A camera behind an INDI server: the same exposure and file options, the
// frames taken by the device.
int runIndi(const Options& o) {
    RegisterInputs in;
    in.darkFrame = o.dark;
    // What can be judged without the server comes first, so a bad exposure or an unwritable folder
    // is reported before any connection is made.
    if (const auto problem = setExposure(o, in)) return usage(o, problem->c_str());
    if (!outputWritable(o)) return kExitFailed;
    indi::Client client;
    const IndiReach reach = reachIndiDevice(client, o.indi, o.device, true);
    if (!reach.reached()) {
        std::fprintf(stderr, "vesto-cli %s: %s\n", o.command, reach.message.c_str());
        return reach.exitCode;
    }
    // The geometry is asked for only once the device has been reached, so the binning limit cannot
    // be tested any earlier.
    const std::optional<indi::CameraGeometry> geometry = indi::cameraGeometry(client, o.device);
    if (!geometry) {
        std::fprintf(stderr, "vesto-cli %s: %s gives no sensor size (CCD_INFO)\n", o.command,
                     o.device.c_str());
        return kExitFailed;
    }
    if (o.mode == ExposureMode::Capture && o.bin > geometry->maxBin) {
        std::fprintf(stderr, "vesto-cli %s: %s offers no %dx%d binning (up to %d)\n", o.command,
                     o.device.c_str(), o.bin, o.bin, geometry->maxBin);
        return kExitUsage;
    }
    // Preview and Focus always run unbinned; --bin is accepted for Capture alone.
    App.BinMode = static_cast<std::uint8_t>(o.mode == ExposureMode::Capture ? o.bin : 1);
    takeFocusCenter(o);
    // The client is declared earlier in this function and so is destroyed after the camera that
    // was built on it.
    IndiCamera camera(client, o.device, *geometry);
    // The keyword table is read, and its complaints printed, only when Capture files will be
    // written.
    const HeldFrameSave save = o.mode == ExposureMode::Capture && !o.output.empty()
                                   ? captureSaveOptions(o, nullptr)
                                   : HeldFrameSave{};
    return takeFrames(o, camera, in, save);
}

int runExposures(int argc, char** argv, ExposureMode mode, const char* command) {
    Options o;
    o.mode = mode;
    o.command = command;
    if (const int rc = parse(argc, argv, o); rc != kExitOk) return rc;
    if (!o.indi.empty()) return runIndi(o);

    const ModelEntry* model = findModelByAnyName(o.model);
    if (!model) return usage(o, unknownModelText(o.model).c_str());
    // With --live the mode is still Focus, so the LiveFocus family is looked up on its own; the
    // plain mode must pass the next test as well.
    if (o.live > 0 && !familyForModel(model->modelName, ExposureMode::LiveFocus)) {
        std::fprintf(stderr, "vesto-cli %s: the %s has no Live Focus\n", command, model->modelName);
        return kExitUsage;
    }
    if (!familyForModel(model->modelName, mode)) {
        std::fprintf(stderr, "vesto-cli %s: the %s has no %s mode\n", command, model->modelName,
                     command);
        return kExitUsage;
    }
    // Bit n-1 of the mask stands for n by n binning. A mask of 0b1011 offers 1, 2 and 4: for 3 it
    // is shifted by 2, the lowest bit is then 0, and the binning is refused. parse keeps bin
    // within 1 to 4, so the shift is never negative.
    if (mode == ExposureMode::Capture && ((model->bins >> (o.bin - 1)) & 1u) == 0) {
        std::fprintf(stderr, "vesto-cli %s: the %s offers no %dx%d binning\n", command,
                     model->modelName, o.bin, o.bin);
        return kExitUsage;
    }

    RegisterInputs in;
    in.gainBar = o.gain;
    in.offsetBar = o.offset;
    in.highSpeedReadout = o.highSpeed;
    in.darkFrame = o.dark;
    if (const auto problem = setExposure(o, in)) return usage(o, problem->c_str());
    if (!outputWritable(o)) return kExitFailed;

    // The model chosen as the Camera menu chooses it.
    setSelectedModel(*model, App);
    updateCameraCodeFlag(*model, App);
    // 1 is the only answer taken as success. From here on, each way out has to close the camera
    // again.
    if (openCamera(App.DeviceName) != 1) {
        std::fprintf(stderr, "vesto-cli %s: the %s (%s) is not connected\n", command,
                     model->modelName, App.DeviceName);
        return kExitFailed;
    }
    App.BinMode = static_cast<std::uint8_t>(mode == ExposureMode::Capture ? o.bin : 1);
    takeFocusCenter(o);
    if (o.live > 0) {
        // Live Focus runs its own loop with its own Ctrl-C handling and does not pass through
        // takeFrames. The result is held so that the camera is closed before returning.
        const int rc = runLiveFocusLines(*model, in, o.live);
        closeCamera(App.DeviceName);
        return rc;
    }

    const HeldFrameSave save = mode == ExposureMode::Capture && !o.output.empty()
                                   ? captureSaveOptions(o, model)
                                   : HeldFrameSave{};
    ModelCamera camera(*model);
    const int rc = takeFrames(o, camera, in, save);
    closeCamera(App.DeviceName);
    return rc;
}

}  // namespace

bool writeHeldFrameFile(const std::string& name, FrameBufferId id, const HeldFrameSave& save) {
    // The frame as its buffer holds it, with the values noted when it started.
    const FitsWriteResult written = WriteHeldFrame(name, id, save);
    // A message does not mean failure: the writer may warn about a file it did write, so written()
    // alone decides the result.
    if (!written.message.empty()) std::fprintf(stderr, "%s\n", written.message.c_str());
    if (!written.written()) return false;
    std::printf("%s\n", written.path.c_str());
    // Output to a pipe is buffered, so the flush lets a reader see each name as soon as its file
    // is done. A second Ctrl-C would also lose names still waiting in the buffer.
    std::fflush(stdout);
    return true;
}

int runCapture(int argc, char** argv) {
    return runExposures(argc, argv, ExposureMode::Capture, "capture");
}
int runPreview(int argc, char** argv) {
    return runExposures(argc, argv, ExposureMode::Preview, "preview");
}
int runFocus(int argc, char** argv) {
    return runExposures(argc, argv, ExposureMode::Focus, "focus");
}

}  // namespace vesto::cli
