#pragma once
// Runs the built vesto-cli as a user would and captures what it prints.
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace vesto::test {

struct CliRun {
    int exitCode;
    std::string out;
    std::string err;
};

inline std::string slurp(const char* path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// `env` is put before the command line, e.g. "VESTO_SIM_CAMERAS=none".
inline CliRun runCli(const std::string& env, const std::string& args) {
    const std::string command =
        env + " '" VESTO_CLI_PATH "' " + args + " >cli_out.txt 2>cli_err.txt";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp("cli_out.txt"),
            slurp("cli_err.txt")};
}

}  // namespace vesto::test
