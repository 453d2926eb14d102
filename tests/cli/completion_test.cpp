// The bash completion of vesto-cli, sourced into bash as the shell does and
// asked for the words at the end of a command line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_run.h"

namespace {

// Runs a bash script with the completion loaded; gives what it prints.
std::string bash(const std::string& script) {
    {
        // The inner block closes the stream, so the whole script is on disk before bash reads it.
        std::ofstream file("completion.sh");
        file << "PATH='" VESTO_CLI_DIR "':$PATH\n"
             << "source '" VESTO_COMPLETION_SCRIPT "'\n"
             << script;
    }
    const int status = std::system("bash completion.sh >completion.txt 2>&1");
    // Bash's error output goes to the same file, so a failure shows its complaint and a stray
    // warning spoils an exact comparison. EXPECT is used because ASSERT can't return from a
    // function that gives a value.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << vesto::test::slurp("completion.txt");
    return vesto::test::slurp("completion.txt");
}

// The completions of a command line whose last word is being typed, sorted
// and joined by blanks.
std::string complete(const std::vector<std::string>& words) {
    std::string list;
    // The quotes keep an empty last word as an array element: vesto-cli, debug and "" give three
    // words and COMP_CWORD=2. A word must not hold a single quote itself.
    for (const std::string& w : words) list += " '" + w + "'";
    // Sets the variables bash fills before it calls a completion function, then prints COMPREPLY
    // one entry a line. There must be at least one word, or size() - 1 wraps round.
    std::istringstream out(bash("COMP_WORDS=(" + list +
                                ")\nCOMP_CWORD=" + std::to_string(words.size() - 1) +
                                "\n_vesto_cli\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n"));
    std::vector<std::string> found;
    // With COMPREPLY empty, printf still prints one blank line; dropping it makes "no completions"
    // an empty string.
    for (std::string line; std::getline(out, line);)
        if (!line.empty()) found.push_back(line);
    std::sort(found.begin(), found.end());
    std::string joined;
    for (const std::string& w : found) joined += (joined.empty() ? "" : " ") + w;
    return joined;
}

TEST(VestoCliCompletion, IsRegisteredForTheProgram) {
    EXPECT_EQ(bash("complete -p vesto-cli\n"), "complete -F _vesto_cli vesto-cli\n");
}

TEST(VestoCliCompletion, CommandsOptionsModelsAndValues) {
    struct Case {
        std::vector<std::string> words;
        const char* completions;
    };
    // Expected words stand in byte order, as complete() sorts them: --help before --high-speed.
    const Case cases[] = {
        {{"vesto-cli", "s"}, "scan stats"},
        {{"vesto-cli", "--v"}, "--version"},
        {{"vesto-cli", "capture", "--mo"}, "--model"},
        {{"vesto-cli", "capture", "--model", "NVX6"}, "NVX64 NVX66 NVX68"},
        {{"vesto-cli", "preview", "--model", "KR"}, "KR5500 KR770"},
        {{"vesto-cli", "capture", "--model", "NVX45"}, "NVX45 NVX45L NVX45S NVX45T"},
        {{"vesto-cli", "focus", "--model", "VIS"}, "VIS3P VIS3PRO VIS5P VIS5PRO"},
        {{"vesto-cli", "capture", "--model", "NVX42", "--h"}, "--help --high-speed"},
        // Preview has no binning.
        {{"vesto-cli", "preview", "--b"}, ""},
        {{"vesto-cli", "debug", ""}, "decode lut regblock"},
        {{"vesto-cli", "debug", "regblock", "--mode", "live"}, "livefocus livepreview"},
        {{"vesto-cli", "debug", "decode", "--op", "Zoom"}, "ZoomIn2X ZoomOut2X"},
        {{"vesto-cli", "help", "ren"}, "render"},
        {{"vesto-cli", "stats", "m3"}, "m31.fit m33.fit"},
        {{"vesto-cli", "capture", "--model", "NVX42", "-o", "m31"}, "m31.fit"},
    };
    // The file name cases need these in the working directory, where bash runs too. Each temporary
    // stream closes at the end of its statement.
    std::ofstream("m31.fit") << "";
    std::ofstream("m33.fit") << "";
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& w : c.words) line += w + " ";
        EXPECT_EQ(complete(c.words), c.completions) << line;
    }
}

}  // namespace
