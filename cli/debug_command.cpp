// vesto-cli debug: a second level of commands that show the program's
// internal records and tables, one sub-command per table.
#include <array>
#include <cstdio>
#include <cstring>

#include "cli/commands.h"

namespace vesto::cli {
namespace {

constexpr std::array kDebugCommands{
    CliCommand{"regblock",
               "--model NAME --mode preview|livepreview|capture|focus|livefocus [--bin N] "
               "[--exposure MS] [--unit ms|s] [--gain G] [--offset O] [--focus-y Y] "
               "[--high-speed] [--slowest] [--clamp] [--finetone N] [--heating 0|1|2] [--dark] "
               "[--code-flag 0|1] [--trim MS]",
               "print the 44-byte register record an exposure routine sends", &runDebugRegblock},
    CliCommand{"lut", "--white W --black B [--values v1,v2,...]",
               "print stretch table entries as value=entry", &runDebugLut},
    CliCommand{"decode", "--op NAME [--width W --height H] [--lead N] IN OUT",
               "decode a raw frame file with one decoder, write the 16-bit frame", &runDebugDecode},
};

void printDebugHelp(std::FILE* out) {
    std::fprintf(out, "usage: vesto-cli debug <what> [arguments]\n\n");
    for (const CliCommand& command : kDebugCommands)
        std::fprintf(out, "  %-10s %s\n      %s\n", command.name, command.summary, command.usage);
}

}  // namespace

int runDebug(int argc, char** argv) {
    if (argc < 2) {
        printDebugHelp(stderr);
        return kExitUsage;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        printDebugHelp(stdout);
        return kExitOk;
    }
    for (const CliCommand& command : kDebugCommands)
        if (std::strcmp(command.name, argv[1]) == 0) return command.run(argc - 1, argv + 1);
    std::fprintf(stderr, "vesto-cli debug: unknown sub-command \"%s\"\n", argv[1]);
    return kExitUsage;
}

}  // namespace vesto::cli
