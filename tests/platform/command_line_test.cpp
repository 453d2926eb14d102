/*
 * Checks how one usage string per command drives the command line: its options and operands are
 * read from it, help lines are wrapped from it, and both the check of typed words and shell
 * completion follow it. A small program table stands behind the later tests. Its commands share
 * one handler that stores its words in a global, so a test can compare what was typed with what
 * arrived, or see that nothing ran.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace vesto {
namespace {

// Writes a switch as its bare name and an option with a value as name=value, so a whole list
// compares with one string.
std::string joined(const std::vector<UsageOption>& options) {
    std::string text;
    for (const UsageOption& o : options)
        text += (text.empty() ? "" : " ") + o.name + (o.value.empty() ? "" : "=" + o.value);
    return text;
}

// An empty list gives "", which is how a case says that the command did not run.
std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
    return text;
}

TEST(UsageText, OptionsValuesAndOperands) {
    struct Case {
        const char* usage;
        const char* options;  // name=value, or the name of a switch
        const char* operands;
    };
    const Case cases[] = {
        {"", "", ""},
        {"--model NAME [--bin N] [--dark] [-o FILE.fit]", "--model=NAME --bin=N --dark -o=FILE.fit",
         ""},
        {"FILE.fit (--method NAME | --black B --white W) [--overscan-level L] -o OUT",
         "--method=NAME --black=B --white=W --overscan-level=L -o=OUT", "FILE.fit"},
        {"--op NAME [--width W --height H] [--lead N] IN OUT",
         "--op=NAME --width=W --height=H --lead=N", "IN OUT"},
        {"--mode a|b|c [--unit ms|s] [--values v1,v2,...]",
         "--mode=a|b|c --unit=ms|s --values=v1,v2,...", ""},
        // A switch before an operand, an option named twice, a group's operands.
        {"[--live] FILE", "--live", "FILE"},
        {"[-q] [--count N] [--count N]", "-q --count=N", ""},
        {"<command> [arguments]", "", "<command> arguments"},
    };
    // Brackets, parentheses and a bar standing between spaces only group, so they vanish from the
    // result; a bar inside a word belongs to the value, as in --mode=a|b|c. Angle brackets stay:
    // "<command> [arguments]" has the operands "<command>" and "arguments". An option named twice
    // is listed once.
    for (const Case& c : cases) {
        EXPECT_EQ(joined(usageOptions(c.usage)), c.options) << c.usage;
        EXPECT_EQ(joined(usageOperands(c.usage)), c.operands) << c.usage;
    }
}

TEST(UsageText, LinesWrapBetweenGroupsAndKeepAnOptionWithItsValue) {
    EXPECT_EQ(usageLines("tool scan", ""), "usage: tool scan\n");
    // The first line is 36 characters long, and the next group with its space would make it 58,
    // over the limit of 40. Continuation lines start at column 14, below the first option, where
    // the 21 characters of the group still fit.
    EXPECT_EQ(usageLines("tool x", "--model NAME [--bin N] [--exposure 2s|500ms]", 40),
              "usage: tool x --model NAME [--bin N]\n"
              "              [--exposure 2s|500ms]\n");
    // A group that would not fit under the first word moves the continuation
    // lines to the left; one longer than any line stays whole.
    EXPECT_EQ(usageLines("tool y", "--model NAME --mode a|b|c|d|e|f [--x]", 30),
              "usage: tool y --model NAME\n"
              "        --mode a|b|c|d|e|f\n"
              "        [--x]\n");
    // The first group has 34 characters and cannot fit in 20 at either indent, so it stays on the
    // first line unbroken and the rest follows at the smaller indent of 8.
    EXPECT_EQ(usageLines("t", "--mode preview|livepreview|capture [--x]", 20),
              "usage: t --mode preview|livepreview|capture\n"
              "        [--x]\n");
}

// A small program whose commands write down what they were given.
std::vector<std::string> given;

// Copies the words into strings, because argv points into run()'s local vector. The 7 differs from
// the 2 of a refused command line, so an exit code tells whether the handler was reached.
int record(int argc, char** argv) {
    given.assign(argv, argv + argc);
    return 7;
}

constexpr std::array kSubcommands{
    CliCommand{"inner", "--level N", "an inner command", &record},
};
// The span views kSubcommands without owning it, so the array has to have static storage.
std::span<const CliCommand> subcommands() {
    return kSubcommands;
}

// The three entries cover different paths: take has options of its own, show has a file operand,
// and group has no handler but leads to a nested table.
constexpr std::array kCommands{
    CliCommand{"take", "--model NAME [--dark] [-o FILE.fit]", "take frames", &record},
    CliCommand{"show", "FILE [--rect x,y,w,h]", "show a file", &record},
    CliCommand{"group", "<command>", "commands inside", nullptr, "", &subcommands},
};

// Returns the whole list whatever has been typed; the narrowing to a prefix happens in
// completionWords().
std::vector<std::string> models(std::string_view option) {
    if (option == "--model") return {"NVX42", "NVX42L", "NVX66"};
    return {};
}

constexpr CliProgram kProgram{"tool", "1.0",  "<command> [arguments]", "a tool", kCommands,
                              "",     &models};

// Takes the words by value because argv needs writable characters that live through the call. The
// closing null pointer follows the convention of main() and is not counted in argc. Clearing given
// first keeps the words of an earlier case from passing for this one's.
int run(std::vector<std::string> words) {
    given.clear();
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return runCommandLine(kProgram, static_cast<int>(words.size()), argv.data());
}

TEST(CommandLine, HandsTheCommandItsWordsAfterTheCheck) {
    struct Case {
        std::vector<std::string> words;
        int exitCode;
        const char* given;  // what the command saw; "" when it did not run
    };
    const Case cases[] = {
        {{"tool", "take", "--model", "NVX42", "--dark"}, 7, "take --model NVX42 --dark"},
        // A value is never taken for an option, even when it looks like one.
        {{"tool", "take", "-o", "--help", "--model", "-h"}, 7, "take -o --help --model -h"},
        {{"tool", "take", "--model=NVX66", "-o=a.fit"}, 7, "take --model NVX66 -o a.fit"},
        {{"tool", "show", "m31.fit", "--rect", "-1,0,4,4"}, 7, "show m31.fit --rect -1,0,4,4"},
        {{"tool", "group", "inner", "--level", "3"}, 7, "inner --level 3"},
        // What the command checks itself: a missing value, a stray operand.
        {{"tool", "take", "--model"}, 7, "take --model"},
        {{"tool", "take", "extra"}, 7, "take extra"},
        {{"tool", "take", "--fast"}, 2, ""},
        {{"tool", "take", "--dark=1"}, 2, ""},
        {{"tool", "group", "inner", "--model", "x"}, 2, ""},
        {{"tool", "group", "--level"}, 2, ""},
        {{"tool", "group", "outer"}, 2, ""},
        {{"tool", "group"}, 2, ""},
        {{"tool", "nothing"}, 2, ""},
        {{"tool", "--nothing"}, 2, ""},
        {{"tool"}, 2, ""},
        {{"tool", "help", "nothing"}, 2, ""},
        {{"tool", "help", "take", "more"}, 2, ""},
    };
    // The handler's first word is the innermost command's own name, so "tool group inner --level
    // 3" arrives as "inner --level 3". The form --model=NVX66 arrives as "--model NVX66", while
    // --dark=1 is refused because a switch takes no value. Unknown names end with 2 before a
    // handler runs.
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.words), c.exitCode) << joined(c.words);
        EXPECT_EQ(joined(given), c.given) << joined(c.words);
    }
}

TEST(CommandLine, CompletesCommandsOptionsAndValues) {
    struct Case {
        std::vector<std::string> typed;
        const char* words;
    };
    const Case cases[] = {
        {{""}, "take show group help"},
        {{"t"}, "take"},
        {{"-"}, "--help -h --version"},
        {{"take", "-"}, "--model --dark -o --help"},
        {{"take", ""}, "--model --dark -o --help"},
        {{"take", "--model", "NVX42"}, "NVX42 NVX42L"},
        {{"take", "--model", "NVX42", "--d"}, "--dark"},
        {{"take", "-o", ""}, ":files"},
        {{"show", ""}, ":files"},
        {{"show", "--rect", ""}, ""},
        {{"group", ""}, "inner"},
        {{"group", "inner", "--"}, "--level --help"},
        {{"help", ""}, "take show group"},
        {{"help", "group", "i"}, "inner"},
        {{"help", "take", ""}, ""},
        {{"nothing", ""}, ""},
    };
    // The last typed word is the one being completed and those before it give the context; a final
    // "" means a new word begins. After --model the word NVX42 keeps two of the three models. The
    // result ":files" stands where a file name is due, as after -o, and a value with no known
    // choices, as after --rect, gives nothing.
    for (const Case& c : cases)
        EXPECT_EQ(joined(completionWords(kProgram, c.typed)), c.words) << joined(c.typed);
}

}  // namespace
}  // namespace vesto
