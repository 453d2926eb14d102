// vesto-cli plan: a capture plan from a planner table file, without windows,
// through the same plan run as the planner window. One progress line per
// frame (a bar on a terminal), the paths written on standard output, Ctrl-C
// ends the plan after the frame in hand, and --resume carries on a plan that
// was killed or interrupted from its journal.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "app/model_selection.h"
#include "app/model_table.h"
#include "automation/plan_file.h"
#include "automation/plan_headless.h"
#include "automation/plan_journal.h"
#include "automation/plan_run.h"
#include "cli/commands.h"
#include "cli/indi_commands.h"
#include "driver/camera_driver.h"
#include "files/fit_header_table.h"
#include "files/fits_writer.h"
#include "platform/clock.h"

namespace vesto::cli {
namespace {

constexpr const char* kCommand = "plan";

// An empty string means the option was not given, so an empty value such as --name "" is refused
// like a missing one.
struct Options {
    std::string table, model, folder, name;
    std::string indi, device, wheel;  // a camera (and wheel) behind an INDI server
    // One pass is reached only by leaving --loop out, since the option itself accepts 2 to 50.
    int loop = 1;
    bool dark = false, highSpeed = false, resume = false;
};

// For mistakes in the command line. It returns the exit code so that a caller can report and leave
// in one statement; failed() does the same for a run that was asked for correctly but could not be
// carried out.
int usage(const std::string& what) {
    std::fprintf(stderr, "vesto-cli plan: %s\n", what.c_str());
    return kExitUsage;
}

int failed(const std::string& what) {
    std::fprintf(stderr, "vesto-cli plan: %s\n", what.c_str());
    return kExitFailed;
}

// Accepts a whole decimal number from 2 to 50 and leaves out untouched otherwise. errno is cleared
// first because strtol sets it on overflow but does not reset it, and the check of *end refuses
// trailing text such as "5x". A null text, which is what --loop as the last argument gives, is
// refused too.
bool parseLoop(const char* text, int& out) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < 2 || v > 50) return false;
    out = static_cast<int>(v);
    return true;
}

int parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Stepping i past the value keeps the loop from reading it again as an argument of its
        // own.
        auto take = [&](std::string& out) {
            if (!value) return false;
            out = value;
            ++i;
            return true;
        };
        if (a == "--model") {
            if (!take(o.model)) return usage("--model needs a value");
        } else if (a == "--indi") {
            if (!take(o.indi)) return usage("--indi needs a value");
        } else if (a == "--device") {
            if (!take(o.device)) return usage("--device needs a value");
        } else if (a == "--wheel") {
            if (!take(o.wheel)) return usage("--wheel needs a value");
        } else if (a == "--folder") {
            if (!take(o.folder)) return usage("--folder needs a value");
        } else if (a == "--name") {
            if (!take(o.name)) return usage("--name needs a value");
        } else if (a == "--loop") {
            // parseLoop reads the value directly and not through take, so i is stepped by hand
            // below once the number is accepted.
            if (!parseLoop(value, o.loop)) return usage("--loop takes 2 to 50 passes");
            ++i;
        } else if (a == "--dark") {
            o.dark = true;
        } else if (a == "--high-speed") {
            o.highSpeed = true;
        } else if (a == "--resume") {
            o.resume = true;
        } else if (!a.empty() && a[0] != '-' && o.table.empty()) {
            // Only the first word without a dash is the table; a second one falls through to the
            // unknown-argument error.
            o.table = a;
        } else {
            return usage("unknown argument \"" + std::string(a) + "\"");
        }
    }
    if (o.table.empty()) return usage("the planner table FILE.PLN is needed");
    if (const std::string problem = cameraOptionsProblem(o.model, o.indi, o.device, o.wheel);
        !problem.empty())
        return usage(problem);
    if (!o.indi.empty() && o.highSpeed) return usage("an INDI camera takes no --high-speed");
    if (o.folder.empty()) return usage("--folder DIR is needed");
    if (o.name.empty()) return usage("--name NAME is needed");
    // The name is appended to the folder to make the frames' path. A slash in it would send the
    // frames to another directory than the script and the journal.
    if (o.name.find('/') != std::string::npos) return usage("--name is a name, not a path");
    return kExitOk;
}

// Ctrl-C: the plan ends after the frame in hand; a second Ctrl-C ends the
// program at once.
volatile std::sig_atomic_t interrupted = 0;
// Points at a local of runPlan, so it is set only around RunPlan and is null at other times.
HeadlessPlanHost* runningHost = nullptr;

// A signal handler may do very little, so this one sets a flag and leaves the stopping to
// stopOnInterrupt. Restoring the default action is what lets the second Ctrl-C kill the program.
void onInterrupt(int) {
    interrupted = 1;
    std::signal(SIGINT, SIG_DFL);
}

// The headless message pump: the only message is Ctrl-C.
void stopOnInterrupt() {
    // The flag stays set after Ctrl-C, so the status check keeps later pump calls from forcing the
    // stop again.
    if (interrupted && runningHost && runningHost->planStatus() != kPlanForceStop)
        runningHost->forceStop();
}

// One line per frame; on a terminal the exposure's bar redrawn in place.
class PlanProgress {
public:
    // done is the number of frames an earlier run finished: with 12 of 40 done, the first line
    // reads "frame 13 of 40".
    PlanProgress(bool interactive, long long frames, long long done)
        : interactive_(interactive), frames_(frames), done_(done) {}
    void frame(const std::string& text) {
        clear();
        text_ = text;
        ++done_;
        if (!interactive_)
            std::fprintf(stderr, "frame %lld of %lld: %s\n", done_, frames_, text.c_str());
        draw(0);
    }
    void exposure(int percent) { draw(percent); }
    void clear() {
        if (interactive_ && drawn_) std::fprintf(stderr, "\r\033[K");
        drawn_ = false;
    }

private:
    void draw(int percent) {
        if (!interactive_) return;
        // The bar has 20 cells of 5 percent each, so 47 gives 9 filled and 11 empty. Without the
        // clamp, a percentage outside 0 to 100 could make one of the two lengths negative, which
        // the cast would turn into a huge string size.
        const int filled = std::clamp(percent, 0, 100) / 5;
        std::fprintf(stderr, "\r\033[Kframe %lld of %lld  %s  [%s%s] %3d%%", done_, frames_,
                     text_.c_str(), std::string(static_cast<std::size_t>(filled), '#').c_str(),
                     std::string(static_cast<std::size_t>(20 - filled), '.').c_str(), percent);
        std::fflush(stderr);
        drawn_ = true;
    }
    bool interactive_;
    long long frames_, done_;
    std::string text_;
    bool drawn_ = false;
};

}  // namespace

// The checks that can refuse the plan come before Script.ini and the journal are written, so a
// refused command leaves an interrupted plan's files as they were.
int runPlan(int argc, char** argv) {
    Options o;
    if (const int rc = parse(argc, argv, o); rc != kExitOk) return rc;
    // From here on a null model means the camera is an INDI one.
    const ModelEntry* model = o.indi.empty() ? findModelByName(o.model) : nullptr;
    if (o.indi.empty() && !model) return usage("unknown model \"" + o.model + "\"");

    const PlanFileRead table = loadPlanFile(o.table);
    if (!table.grid) return failed(table.message);
    PlanGrid grid = *table.grid;

    // The camera: the model, or the INDI camera (and wheel), connected now
    // since its bins decide whether the table can run.
    indi::Client client;
    // Declared after client, so it is destroyed first; an IndiCamera is built on that client.
    std::unique_ptr<HeadlessCamera> camera;
    if (model) {
        camera = std::make_unique<ModelCamera>(*model);
    } else {
        const IndiReach reach = reachIndiDevice(client, o.indi, o.device, true, o.wheel);
        if (!reach.reached()) {
            std::fprintf(stderr, "vesto-cli plan: %s\n", reach.message.c_str());
            return reach.exitCode;
        }
        const std::optional<indi::CameraGeometry> geometry = indi::cameraGeometry(client, o.device);
        if (!geometry) return failed(o.device + " gives no sensor size (CCD_INFO)");
        camera = std::make_unique<IndiCamera>(client, o.device, *geometry, o.wheel);
    }
    if (const auto error = CheckPlanTable(grid, camera->offeredBins()))
        return failed(error->message);

    // parse has refused an empty folder, so back() has a character to read. "/data" and "M31" give
    // the file head "/data/M31".
    std::string folder = o.folder;
    if (folder.back() != '/') folder += '/';
    const std::string fileHead = folder + o.name;
    const std::string scriptPath = folder + kScriptFileName;
    const std::string journalPath = folder + kPlanJournalFileName;
    const PlanScript wanted = scriptFromGrid(grid, fileHead, o.loop);
    if (!model && o.wheel.empty()) {
        for (const PlanLine& line : wanted.lines)
            if (line.enabled && line.color != 0)
                return failed("the plan turns the filter wheel; name it with --wheel NAME");
    }

    // An interrupted plan is carried on only when asked, and only as itself.
    const PlanJournalState journal = readPlanJournal(journalPath);
    long long skip = 0;
    if (o.resume) {
        if (!journal.present) return failed("no interrupted plan in " + o.folder + " to resume");
        if (!journal.usable()) return failed(journal.message);
        // The identity is computed from the script alone, that is the table, file head and passes.
        // The camera, --dark and --high-speed are not part of it and have to be given again when
        // resuming.
        if (journal.identity != planIdentity(wanted))
            return failed("the plan interrupted in " + o.folder +
                          " is another one (other table, name or passes); it was left as it is");
        skip = journal.framesDone;
    } else if (journal.present) {
        return failed("a plan in " + o.folder + " was interrupted after " +
                      std::to_string(journal.framesDone) +
                      " frames: --resume carries it on (or remove " + journalPath + ")");
    }

    if (const ProbeResult probe = ProbeSaveLocation(fileHead); !probe.writable())
        return failed("This folder can not be writen,Please select another folder (" +
                      probe.message + ")");
    // Runs only after the journal checks, so leftovers are not removed for a command that those
    // checks refuse.
    for (const std::string& part : removeStaleFrameParts(fileHead))
        std::fprintf(stderr, "vesto-cli plan: removed %s, a frame a killed run left unfinished\n",
                     part.c_str());
    if (const IniSaveResult saved = writePlanScriptFile(scriptPath, wanted); !saved.written)
        return failed(saved.message);
    // The run reads the plan back from the file, as the window's does.
    const PlanScript script = loadPlanScript(IniFile::load(scriptPath));

    HeadlessPlanSettings settings;
    settings.dark = o.dark;
    settings.highSpeed = o.highSpeed;
    settings.save.colorCamera = model && model->colorTick == Tri::On;
    const FitHeaderLoad header = startupFitHeaderTable();
    if (header.status == FitHeaderLoadStatus::CannotRead ||
        header.status == FitHeaderLoadStatus::Damaged)
        std::fprintf(stderr, "vesto-cli plan: %s\n", header.message.c_str());
    settings.save.userKeywords = userKeywordsOf(header.table);

    // A model is chosen as the Camera menu chooses it.
    const auto close = [&] {
        if (model) closeCamera(App.DeviceName);
    };
    if (model) {
        setSelectedModel(*model, App);
        updateCameraCodeFlag(*model, App);
        // The device name is read from App, so the model has to be selected before this call. A
        // return of 1 means the camera is open.
        if (openCamera(App.DeviceName) != 1)
            return failed(std::string("the ") + model->modelName + " (" + App.DeviceName +
                          ") is not connected");
    }

    const long long frames = planFrameCount(script);
    if (skip > 0)
        std::fprintf(stderr, "vesto-cli plan: resuming after %lld of %lld frames\n", skip, frames);
    PlanProgress progress(isatty(STDERR_FILENO) != 0, frames, skip);
    HeadlessPlanEvents events;
    events.progress = [&](const std::string& text) { progress.frame(text); };
    events.exposurePercent = [&](int percent) { progress.exposure(percent); };
    // Standard output carries the saved paths alone, and the flush lets a program reading from a
    // pipe see each path as it is reported.
    events.saved = [](const std::string& path) {
        std::printf("%s\n", path.c_str());
        std::fflush(stdout);
    };
    events.warning = [&](const std::string& message) {
        progress.clear();
        std::fprintf(stderr, "%s\n", message.c_str());
    };
    HeadlessPlanHost host(*camera, settings, events);
    // The test is on skip and not on --resume: a plan interrupted before its first finished frame
    // has nothing to skip, so its journal is started anew.
    const FileOutcome noted =
        skip > 0 ? host.journal().resume(journalPath) : host.journal().start(journalPath, script);
    if (noted.failed()) {
        close();
        return failed(noted.message);
    }

    runningHost = &host;
    std::signal(SIGINT, onInterrupt);
    setMessagePump(stopOnInterrupt);
    RunPlan(host, script, skip);
    // The pump and the pointer are taken down before host goes out of scope.
    setMessagePump(nullptr);
    std::signal(SIGINT, SIG_DFL);
    runningHost = nullptr;
    progress.clear();
    close();

    // The camera failed: the plan ended there and its journal stays.
    if (!host.failure().empty())
        return failed(host.failure() + "; --resume carries the plan on from that frame");
    if (interrupted) {
        // The journal stays, so --resume can carry the plan on.
        std::fprintf(stderr,
                     "vesto-cli plan: interrupted after the frame in hand; --resume carries the "
                     "plan on\n");
        return kExitInterrupted;
    }
    // Reached only when the camera did not fail and no Ctrl-C came. Frames that could not be
    // written do not keep the journal open; they only change the exit code.
    host.journal().finish();
    if (host.writeFailed()) return failed("some frames could not be written");
    return kExitOk;
}

}  // namespace vesto::cli
