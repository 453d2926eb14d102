// vesto-cli debug regblock: the register record one exposure routine sends,
// from an all-zero record, with the transfer size and decoded frame size.
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "acquisition/register_fill.h"
#include "app/model_names.h"
#include "cli/commands.h"

namespace vesto::cli {
namespace {

// Turns command-line settings into the inputs of an exposure routine, has fillRegister build the
// record, and prints it with the values that go with it. The options are collected first; model
// and mode are resolved together afterwards, because the pair selects the camera family and not
// every pair has one. The record is then filled once and printed as hex, followed by name=value
// lines. Every refusal happens before that point, so a failed call prints nothing on stdout.
constexpr const char* kWho = "vesto-cli debug regblock";

// Both bounds are inclusive. The number is parsed as long long, so a value too large for the
// target type is still compared with the bounds instead of being cut down first; trailing
// characters make it fail.
std::optional<long long> parseInteger(std::string_view text, long long lo, long long hi) {
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end || value < lo || value > hi)
        return std::nullopt;
    return value;
}

int usageError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kWho, message.c_str());
    return kExitUsage;
}

struct Options {
    // Holds the text as typed until a caption or scan tag is replaced by the model name it stands
    // for.
    std::string model;
    std::optional<ExposureMode> mode;
    // The mode as typed, kept for the message about a model without that routine.
    std::string modeText;
    RegisterInputs in;
};

// Reads one numeric option into `out`; false after reporting the problem.
template <typename T>
bool numberOption(std::string_view option, const char* text, long long lo, long long hi, T& out) {
    // The caller's bounds must fit T, since the cast below does not check again: 0 to 255 is fine
    // for an 8-bit target, a wider range would wrap.
    const auto value = parseInteger(text, lo, hi);
    if (!value) {
        // A string_view need not end in a null character, so the option is printed with an
        // explicit length.
        std::fprintf(stderr, "%s: %.*s needs a whole number from %lld to %lld, not \"%s\"\n", kWho,
                     static_cast<int>(option.size()), option.data(), lo, hi, text);
        return false;
    }
    out = static_cast<T>(*value);
    return true;
}

}  // namespace

int runDebugRegblock(int argc, char** argv) {
    Options o;
    // These are the defaults quoted in the command's help text; they are set before parsing so
    // that options given replace them.
    o.in.gainBar = 50;
    o.in.offsetBar = 120;
    o.in.exposureBar = 1000;
    o.in.BinMode = 1;
    o.in.FocusCenterY = 300;
    // Tells a missing --model from one given as an empty string, which goes on to the model
    // lookup.
    bool haveModel = false;

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Switches without a value.
        if (arg == "--high-speed") {
            o.in.highSpeedReadout = true;
            continue;
        }
        if (arg == "--slowest") {
            o.in.slowestReadout = true;
            continue;
        }
        if (arg == "--clamp") {
            o.in.signalClamp = true;
            continue;
        }
        if (arg == "--dark") {
            o.in.darkFrame = true;
            continue;
        }
        const bool takesValue = arg == "--model" || arg == "--mode" || arg == "--bin" ||
                                arg == "--exposure" || arg == "--unit" || arg == "--gain" ||
                                arg == "--offset" || arg == "--focus-y" || arg == "--finetone" ||
                                arg == "--heating" || arg == "--code-flag" || arg == "--trim";
        // Tested before a value is looked for, so an unknown option at the end of the line is
        // reported as unknown and not as lacking a value.
        if (!takesValue) return usageError("unknown option \"" + std::string(arg) + "\"");
        if (i + 1 >= argc) return usageError(std::string(arg) + " needs a value");
        // The increment consumes the value, so it is not read as an option; this lets "--focus-y
        // -20" pass a negative number.
        const char* value = argv[++i];
        bool ok = true;
        if (arg == "--model") {
            o.model = value;
            haveModel = true;
        } else if (arg == "--mode") {
            o.mode = parseMode(value);
            o.modeText = value;
            if (!o.mode)
                return usageError("unknown mode \"" + std::string(value) +
                                  "\"; use preview, livepreview, capture, focus or livefocus");
        } else if (arg == "--unit") {
            const std::string_view unit = value;
            if (unit != "ms" && unit != "s")
                return usageError("unit must be ms or s, not \"" + std::string(unit) + "\"");
            o.in.captureUnitSeconds = unit == "s";
        } else if (arg == "--bin") {
            ok = numberOption(arg, value, 1, 4, o.in.BinMode);
        } else if (arg == "--exposure") {
            ok = numberOption(arg, value, 0, INT_MAX, o.in.exposureBar);
        } else if (arg == "--gain") {
            ok = numberOption(arg, value, 0, INT_MAX, o.in.gainBar);
        } else if (arg == "--offset") {
            ok = numberOption(arg, value, 0, INT_MAX, o.in.offsetBar);
        } else if (arg == "--focus-y") {
            // The only numeric option that accepts negative values; no limit beyond the range of
            // int is applied here.
            ok = numberOption(arg, value, INT_MIN, INT_MAX, o.in.FocusCenterY);
        } else if (arg == "--finetone") {
            int fineTone = 0;
            // Parsed into a local int and then assigned. On failure the local is still 0 and is
            // assigned too, but the test after the chain ends the command before it is used.
            ok = numberOption(arg, value, 0, INT_MAX, fineTone);
            o.in.fineTone = fineTone;
        } else if (arg == "--heating") {
            std::uint8_t level = 0;
            ok = numberOption(arg, value, 0, 2, level);
            o.in.motorHeating = level;
        } else if (arg == "--code-flag") {
            ok = numberOption(arg, value, 0, 1, o.in.CameraCodeFlag);
        } else if (arg == "--trim") {
            ok = numberOption(arg, value, 0, 255, o.in.ExposureTrim);
        }
        // numberOption has already printed its message, so only the exit code is left to return.
        if (!ok) return kExitUsage;
    }

    if (!haveModel) return usageError("--model NAME is required");
    if (!o.mode) return usageError("--mode is required");
    // A caption or scan tag stands for its model.
    if (const ModelEntry* entry = findModelByAnyName(o.model)) o.model = entry->modelName;
    // A name that matched no entry arrives here as typed, so the message quotes the user's own
    // text.
    if (!isKnownModel(o.model)) return usageError(unknownModelText(o.model));
    // The family depends on the mode as well as the model, so a known model can still be refused
    // for one mode.
    const std::optional<CameraFamily> family = familyForModel(o.model, *o.mode);
    if (!family) {
        return usageError("model " + o.model + " has no " + o.modeText + " routine");
    }

    // The record, PatchSize and frame size as they stand at program start; a
    // binning without a read-out row leaves them so.
    RegisterBlock record;
    // fillRegister writes the record through its last argument and returns the values that are not
    // part of it: sizes, decode step and send variant.
    const RegisterFill fill = fillRegister(*family, *o.mode, o.in, record);
    std::printf("%s\n", toHex(toBytes(record)).c_str());
    std::printf("PatchSize=%d\n", static_cast<int>(fill.PatchSize));
    std::printf("FrameWidth=%u\n", static_cast<unsigned>(fill.FrameWidth));
    std::printf("FrameHeight=%u\n", static_cast<unsigned>(fill.FrameHeight));
    // Family name and mode suffix are joined without a separator to form the routine's name; both
    // are printed by length.
    std::printf("Routine=%.*s%.*s\n", static_cast<int>(familyName(*family).size()),
                familyName(*family).data(), static_cast<int>(modeSuffix(*o.mode).size()),
                modeSuffix(*o.mode).data());
    std::printf("Decode=%s\n", describeDecode(fill.decode).c_str());
    std::printf("Send=%s\n",
                fill.send == SendVariant::New ? "sendRegisterNOVIXANew" : "sendRegisterNOVIXAOld");
    return kExitOk;
}

}  // namespace vesto::cli
