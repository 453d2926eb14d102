#pragma once
// The commands of vesto-cli. Each takes its own name as argv[0] and returns
// the process exit code: 0 success, 1 the command ran and found nothing or
// failed, 2 wrong usage.

namespace vesto::cli {

struct CliCommand {
    const char* name;
    const char* usage;    // arguments after the name, "" when none
    const char* summary;  // one line for the help text
    int (*run)(int argc, char** argv);
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitInterrupted = 130;  // ended by Ctrl-C, as shells report it

int runScan(int argc, char** argv);
int runDebug(int argc, char** argv);          // debug <what>: sub-commands
int runDebugRegblock(int argc, char** argv);  // debug regblock
int runDebugLut(int argc, char** argv);       // debug lut
int runDebugDecode(int argc, char** argv);    // debug decode
int runStats(int argc, char** argv);
int runRender(int argc, char** argv);
int runCapture(int argc, char** argv);
int runPreview(int argc, char** argv);
int runFocus(int argc, char** argv);

}  // namespace vesto::cli
