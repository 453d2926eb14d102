#pragma once
// The command lines of the programs. A program is one table of commands,
// each with its usage text; from that table come the help texts, the check
// of the options before a command runs, and the words the shell completes.
//
// A usage text names the options and operands as a reader expects them:
//   "--model NAME [--bin N] [--dark] [-o FILE.fit]"
// A word starting with "-" is an option. It takes a value when the next word
// is no option and the option's own word closes no bracket: "--model NAME"
// and "[--bin N]" take a value, "[--dark]" is a switch. A value written
// "a|b|c" lists the values the option takes. Other words are operands.
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vesto {

struct CliCommand {
    const char* name;
    const char* usage;    // what follows the name; "" when nothing does
    const char* summary;  // one line for the list of commands
    // Runs the command with argv[0] its name and returns the exit code. Before
    // it runs, --help and -h have been answered and every option checked
    // against the usage text.
    int (*run)(int argc, char** argv);
    // What --help says about the options: lines "  --option VALUE   text".
    const char* details = "";
    // A command made of sub-commands lists them here instead of running.
    std::span<const CliCommand> (*subcommands)() = nullptr;
};

struct CliProgram {
    const char* name;     // "vesto-cli"
    const char* version;  // printed by --version
    const char* usage;    // what follows the program's name
    const char* summary;
    std::span<const CliCommand> commands;  // empty: a program without commands
    const char* footer = "";               // printed at the end of --help
    // Words an option's value can take beyond those its usage lists, e.g.
    // the model names for "--model"; empty when there are none.
    std::vector<std::string> (*valueWords)(std::string_view option) = nullptr;
};

inline constexpr int kCliExitOk = 0;
inline constexpr int kCliExitUsage = 2;

struct UsageOption {
    std::string name;   // "--bin"
    std::string value;  // "N"; empty for a switch
};
// The options a usage text names, in its order, each once.
std::vector<UsageOption> usageOptions(std::string_view usage);
// The operands it names ("FILE.fit", "IN", "OUT"), in its order.
std::vector<std::string> usageOperands(std::string_view usage);

// "usage: <path> <usage>", wrapped to `width` columns between the words
// that stand outside brackets; continuation lines are indented under the
// first word of the usage.
std::string usageLines(std::string_view path, std::string_view usage, std::size_t width = 80);

// Runs the command line of a program with commands: --help, -h and --version
// of the program, "help [command ...]", the commands and sub-commands with
// their own --help and -h, and "__complete WORDS..." for the shell. An
// unknown command or option prints the usage on standard error and gives 2.
int runCommandLine(const CliProgram& program, int argc, char** argv);

// For a program without commands: answers the first --help, -h or --version
// among the arguments and gives the exit code; nothing when there is none.
std::optional<int> answerHelpOrVersion(const CliProgram& program, int argc, char** argv);
// "<program>: unknown option "x"" and the usage on standard error; gives 2.
int reportUnknownOption(const CliProgram& program, std::string_view option);

// The words that can stand at the end of `words` (the arguments after the
// program's name, the last one the word being typed), one per entry. A
// single entry ":files" asks the shell for file names instead.
std::vector<std::string> completionWords(const CliProgram& program,
                                         std::span<const std::string> words);

}  // namespace vesto
