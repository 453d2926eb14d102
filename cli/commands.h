#pragma once
// The commands of vesto-cli. Each takes its own name as argv[0] and returns
// the process exit code: 0 success, 1 the command ran and found nothing or
// failed, 2 wrong usage. Their table (cli/main.cpp) gives each one's usage
// text, from which --help, the check of unknown options and the shell's
// completion come (platform/command_line.h).
#include <span>
#include <string>

#include "platform/command_line.h"

namespace vesto {
struct ModelEntry;
struct RegisterInputs;
}  // namespace vesto

namespace vesto::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitInterrupted = 130;  // ended by Ctrl-C, as shells report it

int runScan(int argc, char** argv);
std::span<const CliCommand> debugCommands();  // debug <what>: sub-commands
int runDebugRegblock(int argc, char** argv);  // debug regblock
int runDebugLut(int argc, char** argv);       // debug lut
int runDebugDecode(int argc, char** argv);    // debug decode
int runStats(int argc, char** argv);
int runRender(int argc, char** argv);
int runCapture(int argc, char** argv);
int runPreview(int argc, char** argv);
int runFocus(int argc, char** argv);
int runFocusMeasure(int argc, char** argv);

// "unknown model "X"; --model takes ..." with every name the option takes.
std::string unknownModelText(const std::string& name);

// How far from the given point focus-measure looks for a star (pixels).
inline constexpr int kFocusMeasureRadius = 25;

// focus --live: `frames` Live Focus frames of the model's camera (chosen
// and open), one line of figures for the star at the focus centre per frame.
int runLiveFocusLines(const ModelEntry& model, const RegisterInputs& inputs, int frames);
int runCooler(int argc, char** argv);
int runPlan(int argc, char** argv);

}  // namespace vesto::cli
