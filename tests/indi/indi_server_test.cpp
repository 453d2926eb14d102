// The server fixture itself: it answers on the loopback address, and ending
// it ends the server and both driver processes.
#include "tests/indi/indi_server.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vesto::test {
namespace {

// The processes of a group, from /proc.
std::vector<std::string> groupCommands(pid_t group) {
    std::vector<std::string> commands;
    // Entries that are not processes have no stat file inside and are skipped, as is a process
    // that ended after the listing was made.
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        if (!stat) continue;
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid pgrp ...
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        long ppid = 0, pgrp = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %ld %ld", &state, &ppid, &pgrp) != 3)
            continue;
        // A zombie has ended but keeps its entry until it is reaped, so it does not count as
        // running. The name is what stands between the first '(' and the last ')', since it may
        // contain brackets itself.
        if (pgrp == group && state != 'Z')
            commands.push_back(line.substr(line.find('(') + 1, close - line.find('(') - 1));
    }
    return commands;
}

TEST(IndiServerFixture, RunsServerAndDriversInOneGroupAndEndsThem) {
    IndiServer server;
    ASSERT_TRUE(server.running()) << server.error();
    EXPECT_GT(server.port(), 0);
    EXPECT_EQ(server.endpoint(), "127.0.0.1:" + std::to_string(server.port()));
    // Kept now because stop() sets the pid to -1, and the group is looked up again afterwards.
    const pid_t group = server.pid();
    std::vector<std::string> commands = groupCommands(group);
    std::sort(commands.begin(), commands.end());
    // The kernel cuts names at 15 characters, so both drivers read "indi_simulator_". Sorting
    // removes the dependence on /proc order.
    EXPECT_EQ(commands,
              (std::vector<std::string>{"indi_simulator_", "indi_simulator_", "indiserver"}));
    server.stop();
    EXPECT_FALSE(server.running());
    EXPECT_TRUE(groupCommands(group).empty());
}

TEST(IndiServerFixture, TwoServersRunSideBySide) {
    // The first still holds its port while the second probes for one, so the two must differ.
    IndiServer first, second;
    ASSERT_TRUE(first.running()) << first.error();
    ASSERT_TRUE(second.running()) << second.error();
    EXPECT_NE(first.port(), second.port());
}

}  // namespace
}  // namespace vesto::test
