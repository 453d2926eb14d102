// vesto-cli cooler: the camera's cooler without windows. The command hosts
// the same supervisor tick as the main window, once a second on the process
// clock: it switches the cooler off, drives it by hand or regulates it to a
// target, prints the temperature, target and drive, and with --wait keeps
// regulating until the temperature has settled. When the command ends the
// camera keeps what it was last told (see the README).
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "app/model_names.h"
#include "app/model_selection.h"
#include "app/model_table.h"
#include "automation/cooler_control.h"
#include "automation/supervisor_tick.h"
#include "cli/commands.h"
#include "cli/indi_commands.h"
#include "driver/camera_driver.h"
#include "platform/clock.h"

namespace vesto::cli {
namespace {

constexpr const char* kCommand = "cooler";
constexpr std::uint32_t kDefaultTimeoutMs = 15 * 60 * 1000;
constexpr double kDefaultTolerance = 0.5;
// Settled: every reading of the last minute within the tolerance.
constexpr std::uint64_t kSettleHoldMs = 60'000;
// Without --wait: two readings and two control steps, so that Auto Control
// has run its regulation once.
constexpr int kTicksWithoutWait = 4;
constexpr std::uint32_t kInterruptPollMs = 100;

enum class Action : std::uint8_t { None, Target, Manual, Off, Status };

struct Options {
    std::string model;
    std::string indi;    // HOST:PORT of an INDI server, in place of --model
    std::string device;  // its camera
    Action action = Action::None;
    int target = 0;
    int manual = 0;
    bool wait = false;
    bool protect = false;
    std::optional<double> tolerance;
    std::optional<std::uint32_t> timeoutMs;
};

int usage(const std::string& what) {
    std::fprintf(stderr, "vesto-cli %s: %s\n", kCommand, what.c_str());
    return kExitUsage;
}

template <class Number>
std::optional<Number> number(std::string_view text) {
    Number value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "15m", "90s", "1h" or "500ms".
std::optional<std::uint32_t> duration(std::string_view text) {
    struct Unit {
        std::string_view suffix;
        std::uint32_t ms;
    };
    constexpr Unit kUnits[] = {{"ms", 1}, {"s", 1000}, {"m", 60'000}, {"h", 3'600'000}};
    for (const Unit& unit : kUnits) {
        if (!text.ends_with(unit.suffix)) continue;
        const auto count = number<std::uint32_t>(text.substr(0, text.size() - unit.suffix.size()));
        if (!count || *count == 0 || *count > 24u * 3'600'000 / unit.ms) return std::nullopt;
        return *count * unit.ms;
    }
    return std::nullopt;
}

int parse(int argc, char** argv, Options& o) {
    auto choose = [&](Action action) {
        if (o.action != Action::None) return false;
        o.action = action;
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const bool takesValue = a == "--model" || a == "--target" || a == "--manual" ||
                                a == "--tolerance" || a == "--timeout" || a == "--indi" ||
                                a == "--device";
        if (takesValue && i + 1 >= argc) return usage(std::string(a) + " needs a value");
        const std::string_view value = takesValue ? std::string_view(argv[++i]) : "";
        if (a == "--model") {
            o.model = value;
        } else if (a == "--indi") {
            o.indi = value;
        } else if (a == "--device") {
            o.device = value;
        } else if (a == "--target") {
            const auto t = number<int>(value);
            if (!t || *t < -kTargetSliderOffset || *t > 80 - kTargetSliderOffset)
                return usage("--target takes whole degrees from -50 to 30");
            if (!choose(Action::Target)) return usage("give one of --target, --manual, --off");
            o.target = *t;
        } else if (a == "--manual") {
            const auto pwm = number<int>(value);
            if (!pwm || *pwm < 0 || *pwm > kFullDrive) return usage("--manual takes 0 to 255");
            if (!choose(Action::Manual)) return usage("give one of --target, --manual, --off");
            o.manual = *pwm;
        } else if (a == "--off") {
            if (!choose(Action::Off)) return usage("give one of --target, --manual, --off");
        } else if (a == "--status") {
            if (!choose(Action::Status)) return usage("--status goes alone with --model");
        } else if (a == "--wait") {
            o.wait = true;
        } else if (a == "--protect") {
            o.protect = true;
        } else if (a == "--tolerance") {
            const auto t = number<double>(value);
            if (!t || !(*t > 0.0) || *t > 20.0)
                return usage("--tolerance takes degrees above 0, up to 20 (e.g. 0.5)");
            o.tolerance = *t;
        } else if (a == "--timeout") {
            o.timeoutMs = duration(value);
            if (!o.timeoutMs) return usage("--timeout takes a time such as 15m, 90s or 1h");
        } else {
            return usage("unknown argument \"" + std::string(a) + "\"");
        }
    }
    if (const std::string problem = cameraOptionsProblem(o.model, o.indi, o.device);
        !problem.empty())
        return usage(problem);
    if (!o.indi.empty() && o.protect)
        return usage("an INDI camera protects its cooler itself; no --protect");
    if (o.action == Action::None)
        return usage("say what to do: --target T, --manual PWM, --off or --status");
    if (o.action == Action::Status && (o.wait || o.protect))
        return usage(o.indi.empty() ? "--status goes alone with --model"
                                    : "--status goes alone with --indi and --device");
    if (!o.wait && (o.tolerance || o.timeoutMs))
        return usage("--tolerance and --timeout go with --wait");
    return kExitOk;
}

// The temperature window as the command line has it: the modes and sliders
// come from the options, the readings are counted, nothing is drawn.
class CliCoolerHost final : public SupervisorHost {
public:
    CliCoolerHost(CoolerMode mode, int drive, int targetPosition, bool protect)
        : mode_(mode), drive_(drive), target_(targetPosition), protect_(protect) {}

    CoolerMode coolerMode() override { return mode_; }
    int drivePosition() override { return drive_; }
    void setDrivePosition(int position) override { drive_ = std::clamp(position, 0, maximum_); }
    int driveMaximum() override { return maximum_; }
    int targetPosition() override { return target_; }
    void showMainTemperature(const std::string&) override {}
    void showCoolerPanel(int panel, const std::string&) override {
        if (panel == kTemperaturePanel) ++readings_;
    }
    void plotLineTo(int, int) override {}

    bool tecProtect() override { return protect_; }
    // A slider standing higher comes down with its maximum.
    void setDriveMaximum(int maximum) override {
        maximum_ = maximum;
        drive_ = std::min(drive_, maximum_);
    }
    void clearPlot() override {}
    std::string planStatus() override { return {}; }
    void runPlan() override {}
    void clickStop() override {}

    int readings() const { return readings_; }

private:
    CoolerMode mode_;
    int drive_;
    int target_;
    bool protect_;
    int maximum_ = kFullDrive;
    int readings_ = 0;
};

std::string oneDecimal(double value) {
    char text[32];
    // No "-0.0" for a value that rounds to zero.
    const double rounded = std::round(value * 10.0) / 10.0;
    std::snprintf(text, sizeof text, "%.1f", rounded == 0.0 ? 0.0 : rounded);
    return text;
}

// "temperature=-9.8 target=-10.0 power=75%"; "none" and "unknown" where the
// command has no target or cannot know the drive.
std::string statusLine(std::optional<double> target, bool powerKnown) {
    std::string line = "temperature=" + oneDecimal(App.CcdTemperature);
    line += " target=" + (target ? oneDecimal(*target) : std::string("none"));
    line += " power=";
    line += powerKnown ? std::to_string(static_cast<int>(App.TecPower * 100.0 / kFullDrive)) + "%"
                       : std::string("unknown");
    return line;
}

// Plain lines into a file or a pipe; one line drawn again in place on a terminal.
class StatusPrinter {
public:
    explicit StatusPrinter(bool terminal) : terminal_(terminal) {}
    void show(const std::string& line) {
        if (terminal_) {
            std::printf("\r\033[K%s", line.c_str());
            open_ = true;
        } else {
            std::printf("%s\n", line.c_str());
        }
        std::fflush(stdout);
    }
    void finish() {
        if (open_) std::printf("\n");
        open_ = false;
        std::fflush(stdout);
    }

private:
    bool terminal_;
    bool open_ = false;
};

// When --wait has seen enough: with a target, every reading of the last
// minute within the tolerance of it; without one, the readings of the last
// minute within the tolerance of each other.
class SettleWatch {
public:
    SettleWatch(std::optional<double> target, double tolerance)
        : target_(target), tolerance_(tolerance) {}

    void reading(std::uint64_t atMs, double degrees) {
        if (target_ && std::fabs(degrees - *target_) > tolerance_) {
            readings_.clear();
            return;
        }
        readings_.push_back({atMs, degrees});
        // The last minute, and the last reading before it.
        while (readings_.size() > 1 && atMs - readings_[1].atMs >= kSettleHoldMs)
            readings_.pop_front();
    }
    bool settled() const {
        if (readings_.empty() || readings_.back().atMs - readings_.front().atMs < kSettleHoldMs)
            return false;
        if (target_) return true;  // every kept reading lies near the target
        const auto [lo, hi] = std::minmax_element(
            readings_.begin(), readings_.end(),
            [](const Reading& a, const Reading& b) { return a.degrees < b.degrees; });
        return hi->degrees - lo->degrees <= tolerance_;
    }

private:
    struct Reading {
        std::uint64_t atMs;
        double degrees;
    };
    std::optional<double> target_;
    double tolerance_;
    std::deque<Reading> readings_;
};

volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int) {
    interrupted = 1;
    std::signal(SIGINT, SIG_DFL);
}

// Sleeps to the next tick, looking at Ctrl-C every tenth of a second.
void sleepToNextTick(Clock& clock = systemClock()) {
    for (std::uint32_t slept = 0; slept < kTickIntervalMs && !interrupted;
         slept += kInterruptPollMs)
        clock.sleepMs(kInterruptPollMs);
}

// The camera chosen as the Camera menu chooses it.
std::optional<int> selectCamera(const ModelEntry& model) {
    setSelectedModel(model, App);
    if (model.opensCamera) openCamera(App.DeviceName);
    if (model.setsUpHX410) setHX410(App.DeviceName, 100, -10, 4);
    if (checkCamera(App.DeviceName) != 1) {
        std::fprintf(stderr, "vesto-cli %s: the %s (%s) is not connected\n", kCommand,
                     model.modelName, App.DeviceName);
        return kExitFailed;
    }
    return std::nullopt;
}

int runStatus(const ModelEntry& model) {
    CliCoolerHost host(CoolerMode::Manual, 0, 0, false);
    ReadCooler(host);
    if (host.readings() == 0) {
        std::fprintf(stderr, "vesto-cli %s: the %s reported no usable temperature\n", kCommand,
                     model.modelName);
        return kExitFailed;
    }
    // An HX530 module does not say its drive; an HX410 module does.
    std::printf("%s\n", statusLine(std::nullopt, model.hx410 != 0).c_str());
    return kExitOk;
}

int runControl(const Options& o, const ModelEntry& model) {
    const CoolerMode mode = o.action == Action::Target   ? CoolerMode::Auto
                            : o.action == Action::Manual ? CoolerMode::Manual
                                                         : CoolerMode::Off;
    const int targetPosition = o.target + kTargetSliderOffset;
    CliCoolerHost host(mode, o.manual, targetPosition, o.protect);

    std::optional<double> target;
    if (o.action == Action::Target) {
        target = model.hx410 ? hx410Target(targetPosition) : o.target;
        if (*target != o.target)
            std::fprintf(stderr,
                         "vesto-cli %s: the %s's cooler module regulates to %d C at the lowest\n",
                         kCommand, model.modelName, kHX410LowestTarget);
    }
    if (o.protect && mode == CoolerMode::Manual && o.manual > kProtectedDrive)
        std::fprintf(stderr, "vesto-cli %s: TEC protection limits the drive to %d\n", kCommand,
                     kProtectedDrive);

    StatusPrinter printer(isatty(STDOUT_FILENO) != 0);
    SettleWatch watch(target, o.tolerance.value_or(kDefaultTolerance));
    const std::uint64_t start = systemClock().nowMs();
    const std::uint32_t timeout = o.timeoutMs.value_or(kDefaultTimeoutMs);
    std::signal(SIGINT, onInterrupt);
    int rc = kExitOk;
    for (int tick = 1; !interrupted; ++tick) {
        const int readingsBefore = host.readings();
        runSupervisorTick(host);
        const std::uint64_t now = systemClock().nowMs();
        if (host.readings() != readingsBefore) watch.reading(now, App.CcdTemperature);
        if (o.wait || tick == kTicksWithoutWait) printer.show(statusLine(target, true));
        if (!o.wait && tick == kTicksWithoutWait) break;
        if (o.wait && watch.settled()) break;
        if (o.wait && now - start >= timeout) {
            printer.finish();
            std::fprintf(stderr, "vesto-cli %s: not settled within %u s\n", kCommand,
                         static_cast<unsigned>(timeout / 1000));
            rc = kExitFailed;
            break;
        }
        sleepToNextTick();
    }
    printer.finish();
    std::signal(SIGINT, SIG_DFL);
    if (interrupted) {
        std::fprintf(stderr, "vesto-cli %s: interrupted; the cooler keeps its last drive\n",
                     kCommand);
        return kExitInterrupted;
    }
    if (model.hx530 && mode == CoolerMode::Auto && !o.wait)
        std::fprintf(stderr,
                     "vesto-cli %s: this program regulates the %s's cooler only while it runs; "
                     "the drive stays at %d (--wait regulates until the target is reached)\n",
                     kCommand, model.modelName, static_cast<int>(App.TecPower));
    return rc;
}

// A camera behind an INDI server regulates its cooler itself: the command
// hands it the target (or switches its cooler off, or sets the power where
// it accepts one), then reads the temperature once a second; --wait waits
// until the device says it holds the target (or, without one, until the
// readings have settled as they do for the models).
int runIndiCooler(const Options& o) {
    const auto failWith = [](const std::string& message, int code = kExitFailed) {
        std::fprintf(stderr, "vesto-cli %s: %s\n", kCommand, message.c_str());
        return code;
    };
    indi::Client client;
    const IndiReach reach = reachIndiDevice(client, o.indi, o.device, true);
    if (!reach.reached()) return failWith(reach.message, reach.exitCode);
    const std::string& device = o.device;
    if (!indi::temperature(client, device))
        return failWith(device + " reports no temperature (CCD_TEMPERATURE)");
    const bool hasSwitch = client.property(device, "CCD_COOLER").present;
    const bool hasPower = indi::acceptsCoolerPower(client, device);
    std::optional<double> target;
    std::string sent;
    switch (o.action) {
        case Action::Target:
            target = o.target;
            sent = indi::setTemperatureTarget(client, device, o.target);
            if (sent.empty() && hasSwitch &&
                !client.property(device, "CCD_COOLER").switchOn("COOLER_ON"))
                sent = indi::setCooler(client, device, true);
            break;
        case Action::Manual:
            if (!hasPower)
                return failWith(
                    "\"" + device + "\" accepts no cooler power level; give it --target",
                    kExitUsage);
            sent = indi::setCoolerPower(client, device, o.manual * 100.0 / kFullDrive);
            break;
        case Action::Off:
            if (!hasSwitch)
                return failWith("\"" + device + "\" has no cooler switch (CCD_COOLER)", kExitUsage);
            sent = indi::setCooler(client, device, false);
            break;
        case Action::Status:
        case Action::None:
            break;
    }
    if (!sent.empty()) return failWith(sent);

    // The device cools in real time, whatever clock the simulated cameras run on.
    SteadyClock clock;
    StatusPrinter printer(isatty(STDOUT_FILENO) != 0);
    SettleWatch watch(std::nullopt, o.tolerance.value_or(kDefaultTolerance));
    const std::uint64_t start = clock.nowMs();
    const std::uint32_t timeout = o.timeoutMs.value_or(kDefaultTimeoutMs);
    std::signal(SIGINT, onInterrupt);
    int rc = kExitOk;
    // A status is read at once; a command is answered within a tick.
    if (o.action != Action::Status) sleepToNextTick(clock);
    while (!interrupted) {
        if (std::string lost = client.lostText(); !lost.empty()) {
            printer.finish();
            rc = failWith(lost);
            break;
        }
        if (!client.device(device)) {
            printer.finish();
            rc = failWith(indi::goneText(device));
            break;
        }
        const std::uint64_t now = clock.nowMs();
        App.CcdTemperature = indi::temperature(client, device).value_or(App.CcdTemperature);
        const std::optional<double> power = indi::coolerPower(client, device);
        App.TecPower = power ? std::clamp(*power, 0.0, 100.0) * kFullDrive / 100.0 : 0.0;
        printer.show(statusLine(target, power.has_value()));
        if (!o.wait) break;
        const bool holding =
            client.property(device, "CCD_TEMPERATURE").state == indi::PropertyState::Ok;
        if (target) {
            if (holding &&
                std::fabs(App.CcdTemperature - *target) <= o.tolerance.value_or(kDefaultTolerance))
                break;
        } else {
            watch.reading(now, App.CcdTemperature);
            if (watch.settled()) break;
        }
        if (now - start >= timeout) {
            printer.finish();
            rc = failWith("not settled within " + std::to_string(timeout / 1000) + " s");
            break;
        }
        sleepToNextTick(clock);
    }
    printer.finish();
    std::signal(SIGINT, SIG_DFL);
    if (interrupted) {
        std::fprintf(stderr, "vesto-cli %s: interrupted; the cooler keeps what it was last told\n",
                     kCommand);
        return kExitInterrupted;
    }
    return rc;
}

}  // namespace

int runCooler(int argc, char** argv) {
    Options o;
    if (const int rc = parse(argc, argv, o); rc != kExitOk) return rc;
    if (!o.indi.empty()) return runIndiCooler(o);
    const ModelEntry* model = findModelByAnyName(o.model);
    if (!model) return usage(unknownModelText(o.model));
    // The cameras the supervisor tick reads and drives.
    if (!isTickModel(model->modelName) || (model->hx530 == 0 && model->hx410 == 0)) {
        std::fprintf(stderr, "vesto-cli %s: the %s has no cooler this program drives\n", kCommand,
                     model->modelName);
        return kExitUsage;
    }
    // The HX410 module regulates by itself; it is only ever handed a target.
    if (model->hx410 && (o.action == Action::Manual || o.action == Action::Off)) {
        std::fprintf(stderr,
                     "vesto-cli %s: the %s's cooler module regulates by itself; give it --target\n",
                     kCommand, model->modelName);
        return kExitUsage;
    }
    if (const auto failed = selectCamera(*model)) return *failed;
    const int rc = o.action == Action::Status ? runStatus(*model) : runControl(o, *model);
    if (model->closesCamera) closeCamera(App.DeviceName);
    return rc;
}

}  // namespace vesto::cli
