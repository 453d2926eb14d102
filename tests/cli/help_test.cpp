// --help, -h, --version and unknown options of every vesto-cli command, run
// as a user runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "tests/cli/cli_run.h"

namespace {

using vesto::test::CliRun;
using vesto::test::runCli;

// Every command and sub-command, with the first words of its usage.
struct Command {
    const char* path;   // after "vesto-cli"
    const char* usage;  // how its usage line begins after the path
};
// Groups and their sub-commands each have a row, so debug stands beside debug lut. A new command
// needs a row too: TheTableHoldsEveryCommandTheProgramHas compares these paths with what
// completion lists. An empty usage, as for scan, checks the path alone.
const Command kCommands[] = {
    {"scan", ""},
    {"capture", "--model NAME [--bin N]"},
    {"preview", "--model NAME [--exposure 500ms]"},
    {"focus", "--model NAME [--exposure 100ms]"},
    {"cooler", "--model NAME (--target T"},
    {"plan", "FILE.PLN --model NAME --folder DIR"},
    {"debug", "<command> [arguments]"},
    {"debug regblock", "--model NAME"},
    {"debug lut", "--white W --black B"},
    {"debug decode", "--op NAME"},
    {"stats", "FILE.fit [--rect x,y,w,h]"},
    {"render", "FILE.fit (--method NAME"},
    {"focus-measure", "FILE.fit --star X,Y"},
    {"help", "[command ...]"},
};

// A final newline adds no empty last entry, but blank lines inside the text stay as empty strings;
// printedUsage needs those to find its end.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The usage as printed: "usage: vesto-cli <path> ..." and its continuation lines.
std::string printedUsage(const std::string& help) {
    std::string usage;
    for (const std::string& line : lines(help)) {
        // The first blank line ends the usage. The check must come before the substr below, which
        // would throw on an empty line because find_first_not_of gives npos.
        if (line.empty()) break;
        // Indentation is dropped and one space joins the pieces, so a wrapped usage compares like
        // one written on a single line.
        usage += line.substr(line.find_first_not_of(' ')) + " ";
    }
    return usage;
}

TEST(VestoCliHelp, EveryCommandAnswersHelpOnStandardOutput) {
    for (const Command& c : kCommands) {
        for (const char* flag : {"--help", "-h"}) {
            const std::string args = std::string(c.path) + " " + flag;
            const CliRun run = runCli("", args);
            EXPECT_EQ(run.exitCode, 0) << args;
            EXPECT_EQ(run.err, "") << args;
            const std::string head = std::string("usage: vesto-cli ") + c.path;
            // rfind from position 0 can match only at the start, so a result of 0 means "begins
            // with".
            EXPECT_EQ(run.out.rfind(head, 0), 0u) << args << "\n" << run.out;
            // The joined usage is compared because the expected words may be wrapped in the raw
            // output. With an empty usage no space is added, and the bare head is compared again.
            EXPECT_EQ(printedUsage(run.out).rfind(head + (*c.usage ? " " : "") + c.usage, 0), 0u)
                << args << "\n"
                << run.out;
            // The newline and two spaces tie the match to the start of an option's own row, so a
            // mention of --help inside a sentence does not count.
            EXPECT_NE(run.out.find("\n  -h, --help "), std::string::npos) << args;
            // No line of the help is wider than a terminal.
            for (const std::string& line : lines(run.out))
                EXPECT_LE(line.size(), 80u) << args << ": " << line;
            // Every option of the usage is described.
            const std::string usage = printedUsage(run.out);
            // substr(6) cuts off the six characters of "usage:". The space after the name keeps a
            // short option from being found as the start of a longer one.
            for (const vesto::UsageOption& o : vesto::usageOptions(usage.substr(6)))
                EXPECT_NE(run.out.find("\n  " + o.name + " "), std::string::npos)
                    << args << " does not describe " << o.name << "\n"
                    << run.out;
        }
    }
}

TEST(VestoCliHelp, TheTableHoldsEveryCommandTheProgramHas) {
    // A group completes to its commands, any other command to options or files.
    std::vector<std::string> listed;
    for (const std::string& name : lines(runCli("", "__complete ''").out)) {
        listed.push_back(name);
        // The arguments of help are themselves command names, so going on would list them as
        // sub-commands such as "help scan".
        if (name == "help") continue;
        const std::vector<std::string> inner = lines(runCli("", "__complete " + name + " ''").out);
        // Only the first entry decides: no entry, an option or the :files marker means a plain
        // command, and anything else a group. For debug the loop below then adds "debug lut" and
        // the others, spelled as in kCommands.
        if (inner.empty() || inner[0].starts_with("-") || inner[0] == ":files") continue;
        for (const std::string& sub : inner) listed.push_back(name + " " + sub);
    }
    std::vector<std::string> table;
    for (const Command& c : kCommands) table.emplace_back(c.path);
    // Both sides are sorted because the table's order and completion's need not agree. Duplicates
    // still count, so a path entered twice in the table fails too.
    std::sort(listed.begin(), listed.end());
    std::sort(table.begin(), table.end());
    EXPECT_EQ(listed, table) << "a command is missing from the table of this test";
}

TEST(VestoCliHelp, HelpNamesTheCommandOrTheProgram) {
    struct Case {
        const char* args;
        const char* begins;
    };
    const Case cases[] = {
        {"--help", "usage: vesto-cli <command> [arguments]\n"},
        {"help", "usage: vesto-cli <command> [arguments]\n"},
        {"help capture", "usage: vesto-cli capture --model NAME"},
        {"help debug", "usage: vesto-cli debug <command>"},
        {"help debug lut", "usage: vesto-cli debug lut --white W"},
    };
    for (const Case& c : cases) {
        const CliRun run = runCli("", c.args);
        EXPECT_EQ(run.exitCode, 0) << c.args;
        EXPECT_EQ(run.out.rfind(c.begins, 0), 0u) << c.args << "\n" << run.out;
    }
}

TEST(VestoCliHelp, VersionIsTheProjects) {
    const CliRun run = runCli("", "--version");
    EXPECT_EQ(run.exitCode, 0);
    // VESTO_VERSION must be a string literal, since the compiler joins it with its neighbours. The
    // whole output is compared, so a further line would fail.
    EXPECT_EQ(run.out, "vesto-cli " VESTO_VERSION "\n");
    EXPECT_EQ(run.err, "");
}

TEST(VestoCliHelp, UnknownOptionsGiveTheUsageOnStandardError) {
    struct Case {
        const char* args;
        const char* names;  // the first line of standard error
        const char* usage;  // how the usage begins on the next line
    };
    // An option known to one command must still be refused by another, which is why --bin and
    // --live are tried on preview. The last row is an unknown sub-command, answered in the same
    // form.
    const Case cases[] = {
        {"scan --all", "vesto-cli scan: unknown option \"--all\"", "usage: vesto-cli scan"},
        {"capture --model NVX42 --fast", "vesto-cli capture: unknown option \"--fast\"",
         "usage: vesto-cli capture --model NAME"},
        // --bin and --trim belong to Capture only.
        {"preview --model NVX42 --bin 2", "vesto-cli preview: unknown option \"--bin\"",
         "usage: vesto-cli preview"},
        {"focus --model NVX45 --trim", "vesto-cli focus: unknown option \"--trim\"",
         "usage: vesto-cli focus"},
        {"debug regblock --model NVX42 --mode capture --fast",
         "vesto-cli debug regblock: unknown option \"--fast\"", "usage: vesto-cli debug regblock"},
        {"debug lut --white 9 --black 1 -x", "vesto-cli debug lut: unknown option \"-x\"",
         "usage: vesto-cli debug lut"},
        {"debug decode --op ZoomIn2X --size 4 a b",
         "vesto-cli debug decode: unknown option \"--size\"", "usage: vesto-cli debug decode"},
        {"stats a.fit --area 1,2,3,4", "vesto-cli stats: unknown option \"--area\"",
         "usage: vesto-cli stats"},
        {"render a.fit --gamma 2 -o a.png", "vesto-cli render: unknown option \"--gamma\"",
         "usage: vesto-cli render"},
        // --live belongs to Focus only.
        {"preview --model NVX42 --live 2", "vesto-cli preview: unknown option \"--live\"",
         "usage: vesto-cli preview"},
        {"focus-measure a.fit --star 1,2 --radius 9",
         "vesto-cli focus-measure: unknown option \"--radius\"", "usage: vesto-cli focus-measure"},
        {"debug --verbose", "vesto-cli debug: unknown option \"--verbose\"",
         "usage: vesto-cli debug <command>"},
        {"--verbose", "vesto-cli: unknown option \"--verbose\"",
         "usage: vesto-cli <command> [arguments]"},
        {"debug frob", "vesto-cli debug: unknown command \"frob\"",
         "usage: vesto-cli debug <command>"},
    };
    for (const Case& c : cases) {
        const CliRun run = runCli("", c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args;
        EXPECT_EQ(run.out, "") << c.args;
        const std::vector<std::string> err = lines(run.err);
        // ASSERT rather than EXPECT because err[0] and err[1] are read next; with fewer lines the
        // test ends here and the remaining cases do not run.
        ASSERT_GE(err.size(), 2u) << c.args << ": " << run.err;
        EXPECT_EQ(err[0], c.names) << c.args;
        EXPECT_EQ(err[1].rfind(c.usage, 0), 0u) << c.args << ": " << run.err;
    }
}

}  // namespace
