// vesto-cli: the program's logic without windows, one command per call.
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/commands.h"

namespace vesto::cli {
namespace {

int runHelp(int argc, char** argv);

constexpr std::array kCommands{
    CliCommand{"scan", "", "list the cameras that answer, with tag, device name and firmware",
               &runScan},
    CliCommand{"capture",
               "--model NAME [--bin N] [--exposure 2s|500ms] [--gain G] [--offset O] "
               "[--high-speed] [--dark] [--trim] [--count N] [-o FILE.fit]",
               "take Capture frames of a camera and write them as FITS files", &runCapture},
    CliCommand{"preview",
               "--model NAME [--exposure 500ms] [--gain G] [--offset O] [--dark] [--count N] "
               "[-o FILE.fit]",
               "take Preview frames (binned, whole field)", &runPreview},
    CliCommand{"focus",
               "--model NAME [--exposure 100ms] [--gain G] [--offset O] [--dark] [--count N] "
               "[-o FILE.fit]",
               "take Focus strips", &runFocus},
    CliCommand{"debug", "<what> ...", "show internal records and tables (regblock)", &runDebug},
    CliCommand{"stats", "FILE.fit [--rect x,y,w,h]",
               "mean, standard deviation, minimum and maximum of a FITS image or rectangle",
               &runStats},
    CliCommand{
        "render", "FILE.fit (--method NAME | --black B --white W) [--overscan-level L] -o OUT",
        "write the stretched grey picture as the Capture view shows it (.png or .jpg)", &runRender},
    CliCommand{"help", "[command]", "show this text, or the usage of one command", &runHelp},
};

const CliCommand* findCommand(const char* name) {
    for (const CliCommand& command : kCommands)
        if (std::strcmp(command.name, name) == 0) return &command;
    return nullptr;
}

void printUsage(std::FILE* out, const CliCommand& command) {
    std::fprintf(out, "usage: vesto-cli %s%s%s\n", command.name, command.usage[0] ? " " : "",
                 command.usage);
}

void printHelp(std::FILE* out) {
    std::fprintf(out,
                 "usage: vesto-cli <command> [arguments]\n"
                 "\n"
                 "Commands:\n");
    for (const CliCommand& command : kCommands) {
        std::string head = command.name;
        if (command.usage[0]) head += std::string(" ") + command.usage;
        // A long usage gets a line of its own, the summary goes under it.
        if (head.size() > 22)
            std::fprintf(out, "  %s\n  %-22s %s\n", head.c_str(), "", command.summary);
        else
            std::fprintf(out, "  %-22s %s\n", head.c_str(), command.summary);
    }
    std::fprintf(out,
                 "\n"
                 "The cameras are the simulated ones; VESTO_SIM_CAMERAS chooses which are "
                 "plugged in.\n");
}

int runHelp(int argc, char** argv) {
    if (argc == 1) {
        printHelp(stdout);
        return kExitOk;
    }
    const CliCommand* command = argc == 2 ? findCommand(argv[1]) : nullptr;
    if (command == nullptr) {
        std::fprintf(stderr, "vesto-cli help: unknown command \"%s\"\n", argc > 1 ? argv[1] : "");
        return kExitUsage;
    }
    printUsage(stdout, *command);
    std::printf("  %s\n", command->summary);
    return kExitOk;
}

}  // namespace
}  // namespace vesto::cli

int main(int argc, char** argv) {
    using namespace vesto::cli;
    if (argc < 2) {
        printHelp(stderr);
        return kExitUsage;
    }
    const char* name = argv[1];
    if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0) name = "help";
    const CliCommand* command = findCommand(name);
    if (command == nullptr) {
        std::fprintf(stderr, "vesto-cli: unknown command \"%s\"; try vesto-cli --help\n", argv[1]);
        return kExitUsage;
    }
    return command->run(argc - 1, argv + 1);
}
