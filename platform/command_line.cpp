/*
 * Runs a command line from plain usage texts: the same string that is printed as help also decides
 * which options a command accepts, which of them take a value and what completion offers. runGroup
 * looks up argv[1], drops argv[0] and goes one level down, through runCommand and nested groups,
 * until runLeaf checks the options and calls the command's own function. Help goes to stdout when
 * asked for and to stderr after a mistake, with kCliExitUsage. completionWords walks the same
 * command tree without running a command.
 */
#include "platform/command_line.h"

#include <algorithm>
#include <cctype>

namespace vesto {
namespace {

constexpr std::string_view kHelpLine = "-h, --help\tshow this text and exit";
constexpr std::string_view kVersionLine = "--version\tshow the version and exit";

bool isOpening(char c) {
    return c == '[' || c == '(';
}
bool isClosing(char c) {
    return c == ']' || c == ')';
}

// A word without the brackets around it: "[--bin" -> "--bin", "N]" -> "N".
std::string_view stripBrackets(std::string_view word) {
    while (!word.empty() && isOpening(word.front())) word.remove_prefix(1);
    while (!word.empty() && isClosing(word.back())) word.remove_suffix(1);
    // A word made of brackets alone ends up empty, which readUsage skips.
    return word;
}

// "-o", "--model": a dash and a letter, or two dashes and a letter.
bool isOptionWord(std::string_view word) {
    if (word.starts_with("--"))
        word.remove_prefix(2);
    else if (word.starts_with("-"))
        word.remove_prefix(1);
    else
        return false;
    // The letter test keeps "-", "--" and "-5" from counting as options, so a negative number
    // passes as an operand. The cast is needed because isalpha is undefined for negative char
    // values.
    return !word.empty() && std::isalpha(static_cast<unsigned char>(word.front()));
}

bool isHelpWord(std::string_view word) {
    return word == "--help" || word == "-h";
}

std::vector<std::string_view> splitWords(std::string_view text) {
    // The words are views into text, so the text must outlive them. Runs of blanks give no empty
    // words, which lets callers use front() and back() unchecked.
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        const std::size_t end = std::min(text.find(' ', at), text.size());
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// One pass over a usage text: its options with their values, and its operands.
struct UsageWords {
    std::vector<UsageOption> options;
    std::vector<std::string> operands;
};

// In "[-v] [--bin N] FILE", "-v" becomes an option without a value, "--bin" one with the value
// "N", and "FILE" an operand.
UsageWords readUsage(std::string_view usage) {
    UsageWords read;
    const std::vector<std::string_view> words = splitWords(usage);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = stripBrackets(words[i]);
        if (word.empty() || word == "|" || word == "...") continue;
        if (!isOptionWord(word)) {
            read.operands.emplace_back(word);
            continue;
        }
        std::string value;
        // Taken from the raw word, because a closing bracket ends the option's group: in "[-v]
        // FILE" the file is an operand, not the value of -v.
        const bool closes = isClosing(words[i].back());
        if (!closes && i + 1 < words.size() && !isOpening(words[i + 1].front())) {
            const std::string_view next = stripBrackets(words[i + 1]);
            // A "|" after an option starts an alternative, so in "-o | --out FILE" only --out gets
            // the value.
            if (!next.empty() && next != "|" && !isOptionWord(next)) {
                value = next;
                ++i;
            }
        }
        // The first mention of an option decides its value; a repeat is dropped, though its value
        // word has been consumed by then.
        const bool known = std::any_of(read.options.begin(), read.options.end(),
                                       [&](const UsageOption& o) { return o.name == word; });
        if (!known) read.options.push_back({std::string(word), value});
    }
    return read;
}

// Returns a pointer into the vector, valid only while the vector is left unchanged.
const UsageOption* findOption(const std::vector<UsageOption>& options, std::string_view name) {
    for (const UsageOption& o : options)
        if (o.name == name) return &o;
    return nullptr;
}

const CliCommand* findCommand(std::span<const CliCommand> commands, std::string_view name) {
    for (const CliCommand& c : commands)
        if (name == c.name) return &c;
    return nullptr;
}

// `first`, then the pieces separated by blanks, a new line started where the
// next piece would pass `width`; continuation lines are indented.
std::string wrapWords(const std::string& first, const std::vector<std::string>& pieces,
                      std::size_t indent, std::size_t width) {
    std::string text = first;
    std::size_t lineLength = first.size();
    for (const std::string& piece : pieces) {
        // A line holding nothing beyond its indentation takes the next piece even if that passes
        // the width; otherwise an overlong piece would leave a blank line above it.
        if (lineLength > indent && lineLength + 1 + piece.size() > width) {
            text += "\n" + std::string(indent, ' ') + piece;
            lineLength = indent + piece.size();
        } else {
            text += (text.empty() ? "" : " ") + piece;
            lineLength += (lineLength == 0 ? 0 : 1) + piece.size();
        }
    }
    return text + "\n";
}

// "take frames" -> "Take frames."
std::string sentence(std::string_view summary) {
    std::string text(summary);
    if (text.empty()) return text;
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (text.back() != '.') text += '.';
    std::vector<std::string> words;
    for (std::string_view word : splitWords(text)) words.emplace_back(word);
    return wrapWords("", words, 0, 80);
}

// Lines "left\tright" as two aligned columns, indented by two blanks; a right
// column too long for the line goes on under itself.
std::string columns(const std::vector<std::string_view>& lines) {
    std::size_t width = 0;
    for (std::string_view line : lines) width = std::max(width, line.find('\t'));
    std::string text;
    for (std::string_view line : lines) {
        const std::size_t tab = line.find('\t');
        std::string left = "  " + std::string(line.substr(0, tab));
        if (tab == std::string_view::npos) {
            text += left + "\n";
            continue;
        }
        // With a widest left part of 10 characters, the right column starts after 15: two blanks
        // of indentation, the 10, and three between. One blank is taken off again below because
        // wrapWords puts its own before the first word.
        left += std::string(width + 5 - left.size(), ' ');
        std::vector<std::string> words;
        for (std::string_view word : splitWords(line.substr(tab + 1))) words.emplace_back(word);
        text += wrapWords(left.substr(0, left.size() - 1), words, width + 5, 80);
    }
    return text;
}

std::vector<std::string_view> detailLines(std::string_view details) {
    std::vector<std::string_view> lines;
    while (!details.empty()) {
        const std::size_t end = std::min(details.find('\n'), details.size());
        if (end > 0) lines.push_back(details.substr(0, end));
        // The cap matters for a last line without a newline, where end + 1 would pass the end of
        // the text. Empty lines are dropped.
        details.remove_prefix(std::min(end + 1, details.size()));
    }
    return lines;
}

// A group of commands: the program itself, or a command made of sub-commands.
struct Group {
    std::string path;  // "vesto-cli", "vesto-cli debug"
    std::string_view usage, summary;
    std::span<const CliCommand> commands;
    const CliProgram* program;
    bool top;  // the program: --version, "help" and the footer belong here
};

std::string groupHelp(const Group& g) {
    std::string text = usageLines(g.path, g.usage) + "\n" + sentence(g.summary) + "\nCommands:\n";
    std::vector<std::string> rows;
    for (const CliCommand& c : g.commands) rows.push_back(std::string(c.name) + "\t" + c.summary);
    if (g.top) rows.emplace_back("help\tshow this text, or the help of one command");
    // The views passed here point into rows, which must therefore be complete before they are made
    // and live until columns returns.
    text += columns({rows.begin(), rows.end()});
    text += "\nOptions:\n";
    std::vector<std::string_view> options{kHelpLine};
    if (g.top) options.push_back(kVersionLine);
    text += columns(options);
    text += "\n" + g.path + " <command> --help shows the options of one command.\n";
    // The footer's first character is read without a null check, so a program without a footer
    // needs an empty string.
    if (g.top && *g.program->footer) text += std::string("\n") + g.program->footer + "\n";
    return text;
}

std::string commandHelp(const std::string& path, const CliCommand& c) {
    std::string text = usageLines(path, c.usage) + "\n" + sentence(c.summary) + "\nOptions:\n";
    std::vector<std::string_view> lines = detailLines(c.details);
    lines.push_back(kHelpLine);
    return text + columns(lines);
}

// The help of a program without commands.
std::string programHelp(const CliProgram& p) {
    std::string text = usageLines(p.name, p.usage) + "\n" + sentence(p.summary) + "\nOptions:\n" +
                       columns({kHelpLine, kVersionLine});
    if (*p.footer) text += std::string("\n") + p.footer + "\n";
    return text;
}

// What a wrong command line of a command gets: its usage and where the rest is.
std::string shortHelp(const std::string& path, std::string_view usage) {
    return usageLines(path, usage) + path + " --help describes every option.\n";
}

void print(std::FILE* out, const std::string& text) {
    // fputs rather than a printf call, so a percent sign in a help text is printed as it stands.
    std::fputs(text.c_str(), out);
}

int usageError(const std::string& path, const std::string& what, const std::string& help) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), what.c_str());
    print(stderr, help);
    return kCliExitUsage;
}

// Serves only as the source of the help text for "help" itself; runGroup hands that word to
// runHelp before it searches the commands.
const CliCommand kHelpCommand{"help", "[command ...]",
                              "show the help of the program or of one command", nullptr};

// Declared ahead because runCommand and runGroup call each other for nested groups.
int runGroup(const Group& g, int argc, char** argv);

// Checks the options against the usage text and answers --help; "--name=value"
// is handed on as two words.
int runLeaf(const std::string& path, const CliCommand& c, int argc, char** argv) {
    const std::vector<UsageOption> options = usageOptions(c.usage);
    // argv[0] is the command's own name here, since each level above passed argv + 1.
    std::vector<std::string> words{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        // Words are judged from left to right: an unknown option before --help is reported
        // instead, and a --help that stands as an option's value never gets here.
        if (isHelpWord(word)) {
            print(stdout, commandHelp(path, c));
            return kCliExitOk;
        }
        // Operands go through unchecked; judging their number and form is left to the command.
        if (!isOptionWord(word)) {
            words.emplace_back(word);
            continue;
        }
        const std::size_t equals = word.find('=');
        const std::string_view name = word.substr(0, equals);
        const UsageOption* option = findOption(options, name);
        // "--name=value" for an option whose usage shows no value is refused just like an unknown
        // name.
        if (option == nullptr || (equals != std::string_view::npos && option->value.empty()))
            return usageError(path, "unknown option \"" + std::string(word) + "\"",
                              shortHelp(path, c.usage));
        // With "--bin N" in the usage, "--bin=2" and "--bin 2" both arrive as "--bin", "2". A
        // "--bin" at the end of the line is handed on alone, so the command must cope with the
        // missing value.
        words.emplace_back(name);
        if (equals != std::string_view::npos)
            words.emplace_back(word.substr(equals + 1));
        else if (!option->value.empty() && i + 1 < argc)
            words.emplace_back(argv[++i]);  // the value, whatever it looks like
    }
    // The pointers are taken only once words is complete, because a growing vector would move the
    // strings. The closing null follows the convention of main's argv and is not counted in argc.
    std::vector<char*> args;
    for (std::string& w : words) args.push_back(w.data());
    args.push_back(nullptr);
    return c.run(static_cast<int>(words.size()), args.data());
}

int runCommand(const Group& g, const CliCommand& c, int argc, char** argv) {
    const std::string path = g.path + " " + c.name;
    // A command with sub-commands is only a group: its own run function is not called.
    if (c.subcommands != nullptr)
        return runGroup({path, c.usage, c.summary, c.subcommands(), g.program, false}, argc, argv);
    return runLeaf(path, c, argc, argv);
}

// help [command ...]: the help of the program, a group or a command.
int runHelp(const Group& top, int argc, char** argv) {
    const std::string path = top.path + " help";
    if (argc > 1 && isHelpWord(argv[1])) {
        print(stdout, commandHelp(path, kHelpCommand));
        return kCliExitOk;
    }
    // Works like a cursor that moves down one group per word, so an unknown word is answered with
    // the help of the deepest group reached.
    Group g = top;
    for (int i = 1; i < argc; ++i) {
        const CliCommand* c = findCommand(g.commands, argv[i]);
        if (c == nullptr)
            return usageError(path, "unknown command \"" + std::string(argv[i]) + "\"",
                              groupHelp(g));
        const std::string commandPath = g.path + " " + c->name;
        if (c->subcommands == nullptr) {
            // A command without sub-commands must be the last word, so anything after it is an
            // error rather than ignored.
            if (i + 1 < argc)
                return usageError(path, commandPath + " has no commands of its own",
                                  shortHelp(commandPath, c->usage));
            print(stdout, commandHelp(commandPath, *c));
            return kCliExitOk;
        }
        g = {commandPath, c->usage, c->summary, c->subcommands(), g.program, false};
    }
    print(stdout, groupHelp(g));
    return kCliExitOk;
}

// For "vesto-cli debug x --bin 2" the top group gets argc 5 and finds "debug", the nested group
// gets 4 and finds "x", and runLeaf gets 3 with "x" as argv[0].
int runGroup(const Group& g, int argc, char** argv) {
    if (argc < 2) {
        print(stderr, groupHelp(g));
        return kCliExitUsage;
    }
    const std::string_view first = argv[1];
    if (isHelpWord(first)) {
        print(stdout, groupHelp(g));
        return kCliExitOk;
    }
    if (g.top && first == "--version") {
        std::printf("%s %s\n", g.program->name, g.program->version);
        return kCliExitOk;
    }
    // Has to follow the --help and --version tests, since those words look like options too.
    if (isOptionWord(first))
        return usageError(g.path, "unknown option \"" + std::string(first) + "\"", groupHelp(g));
    // Only the top group treats "help" specially, and before the lookup; in a nested group it is
    // an ordinary command name.
    if (g.top && first == "help") return runHelp(g, argc - 1, argv + 1);
    const CliCommand* c = findCommand(g.commands, first);
    if (c == nullptr)
        return usageError(g.path, "unknown command \"" + std::string(first) + "\"", groupHelp(g));
    return runCommand(g, *c, argc - 1, argv + 1);
}

void keepMatching(std::vector<std::string>& words, std::string_view prefix) {
    // An empty prefix keeps the whole list, which is the case when nothing of the word has been
    // typed yet.
    std::erase_if(words, [&](const std::string& w) { return !w.starts_with(prefix); });
}

// The words a value can take: those its usage lists ("a|b|c"), those the
// program knows for the option, or file names for a file.
std::vector<std::string> valueWords(const CliProgram& p, const UsageOption& option) {
    std::vector<std::string> words;
    std::string_view value = option.value;
    // Without a bar the value is a placeholder such as "N" and offers no words; "a|b|c" gives
    // three, the last one added before the loop ends.
    if (value.find('|') != std::string_view::npos) {
        for (;;) {
            const std::size_t bar = value.find('|');
            words.emplace_back(value.substr(0, bar));
            if (bar == std::string_view::npos) break;
            value.remove_prefix(bar + 1);
        }
    }
    if (p.valueWords != nullptr)
        for (std::string& w : p.valueWords(option.name)) words.push_back(std::move(w));
    // ":files" is a marker for the reader of the output, not a word to insert. It is used only
    // when neither the usage nor the program supplied any words.
    if (words.empty() && (value.find("FILE") != std::string_view::npos ||
                          value.find("OUT") != std::string_view::npos))
        words.emplace_back(":files");
    return words;
}

}  // namespace

std::vector<UsageOption> usageOptions(std::string_view usage) {
    return readUsage(usage).options;
}

std::vector<std::string> usageOperands(std::string_view usage) {
    return readUsage(usage).operands;
}

std::string usageLines(std::string_view path, std::string_view usage, std::size_t width) {
    std::string head = "usage: ";
    head += path;
    // Words inside brackets stay with their group, an option with its value.
    const std::vector<std::string_view> words = splitWords(usage);
    std::vector<std::string> groups;
    int depth = 0;
    bool valueFollows = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        // back() has a group to work on, because depth and valueFollows can be set only after an
        // earlier word has started one.
        if (depth > 0 || valueFollows)
            groups.back() += " " + std::string(word);
        else
            groups.emplace_back(word);
        for (char c : word) depth += isOpening(c) ? 1 : isClosing(c) ? -1 : 0;
        // A stray closing bracket would otherwise make the depth negative and keep the next
        // opening bracket from starting a group.
        depth = std::max(depth, 0);
        valueFollows = depth == 0 && !valueFollows && isOptionWord(word) && i + 1 < words.size() &&
                       !isOpening(words[i + 1].front()) && !isOptionWord(words[i + 1]) &&
                       words[i + 1] != "|";
    }
    // Continuation lines start under the first word of the usage, unless a
    // group would not fit there.
    std::size_t longest = 0;
    for (const std::string& group : groups) longest = std::max(longest, group.size());
    // For "usage: vesto-cli" the indent is 17. At a width of 80 a longest group of 60 fits (77),
    // while one of 70 would need 87 and brings the indent down to 8.
    const std::size_t indent = head.size() + 1 + longest <= width ? head.size() + 1 : 8;
    return wrapWords(head, groups, indent, width);
}

int runCommandLine(const CliProgram& program, int argc, char** argv) {
    // The words after "__complete" are those typed after the program's name, the last being the
    // one to complete.
    if (argc >= 2 && std::string_view(argv[1]) == "__complete") {
        const std::vector<std::string> typed(argv + 2, argv + argc);
        for (const std::string& word : completionWords(program, typed))
            std::printf("%s\n", word.c_str());
        return kCliExitOk;
    }
    return runGroup(
        {program.name, program.usage, program.summary, program.commands, &program, true}, argc,
        argv);
}

// Takes the first help or version word anywhere on the line, even where an option's value would
// stand. An empty result tells the caller to carry on with its own parsing.
std::optional<int> answerHelpOrVersion(const CliProgram& program, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (isHelpWord(word)) {
            print(stdout, programHelp(program));
            return kCliExitOk;
        }
        if (word == "--version") {
            std::printf("%s %s\n", program.name, program.version);
            return kCliExitOk;
        }
    }
    return std::nullopt;
}

int reportUnknownOption(const CliProgram& program, std::string_view option) {
    return usageError(program.name, "unknown option \"" + std::string(option) + "\"",
                      shortHelp(program.name, program.usage));
}

std::vector<std::string> completionWords(const CliProgram& program,
                                         std::span<const std::string> typed) {
    const std::string current = typed.empty() ? "" : typed.back();
    const std::span<const std::string> before =
        typed.empty() ? typed : typed.first(typed.size() - 1);

    // Down through the commands named so far.
    std::span<const CliCommand> commands = program.commands;
    const CliCommand* leaf = nullptr;
    bool top = true, help = false;
    std::size_t i = 0;
    while (i < before.size() && leaf == nullptr) {
        // "help" is accepted once, before any command; the words after it walk the same tree as a
        // real command line.
        if (top && !help && before[i] == "help") {
            help = true;
            ++i;
            continue;
        }
        const CliCommand* c = findCommand(commands, before[i]);
        if (c == nullptr) return {};
        ++i;
        top = false;
        if (c->subcommands != nullptr)
            commands = c->subcommands();
        else
            leaf = c;
    }
    std::vector<std::string> words;
    if (leaf == nullptr) {
        // After "help" only command names are offered, not options.
        if (current.starts_with("-")) {
            if (help) return {};
            words = {"--help", "-h"};
            if (top) words.emplace_back("--version");
        } else {
            for (const CliCommand& c : commands) words.emplace_back(c.name);
            if (top && !help) words.emplace_back("help");
        }
        keepMatching(words, current);
        return words;
    }
    // "help" takes nothing after a command without sub-commands, so there is nothing to offer.
    if (help) return {};

    // A command: an option, the value of the option before, or an operand.
    const UsageWords usage = readUsage(leaf->usage);
    // i already stands behind the command's name. With "--bin" as the last finished word its
    // values are offered; with "--bin 2" finished, the 2 is stepped over so that it is not looked
    // up as an option.
    for (; i < before.size(); ++i) {
        const UsageOption* option = findOption(usage.options, before[i]);
        if (option == nullptr || option->value.empty()) continue;
        if (i + 1 == before.size()) {
            words = valueWords(program, *option);
            // The marker is returned before the filter, which would drop it as soon as a letter of
            // the file name is typed.
            if (words.size() == 1 && words[0] == ":files") return words;
            keepMatching(words, current);
            return words;
        }
        ++i;
    }
    // A command with operands offers its options only once a dash is typed; until then the word is
    // completed as a file name.
    if (!current.starts_with("-") && !usage.operands.empty()) return {":files"};
    for (const UsageOption& o : usage.options) words.push_back(o.name);
    words.emplace_back("--help");
    keepMatching(words, current);
    return words;
}

}  // namespace vesto
