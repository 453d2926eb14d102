#include "tests/indi/indi_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace vesto::test {
namespace {

using Steady = std::chrono::steady_clock;

int loopbackSocket() {
    return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Asks the server for every property and reads until both simulators have
// defined theirs (or the time is up).
bool devicesDefined(int port, Steady::time_point deadline) {
    const int fd = loopbackSocket();
    if (fd < 0) return false;
    const sockaddr_in a = loopback(port);
    bool both = false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) {
        const char ask[] = "<getProperties version='1.7'/>\n";
        if (::write(fd, ask, sizeof ask - 1) == static_cast<ssize_t>(sizeof ask - 1)) {
            std::string seen;
            while (!both && Steady::now() < deadline) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 100) <= 0) continue;
                char chunk[4096];
                const ssize_t n = ::read(fd, chunk, sizeof chunk);
                if (n <= 0) break;
                seen.append(chunk, static_cast<std::size_t>(n));
                both = seen.find("device=\"CCD Simulator\"") != std::string::npos &&
                       seen.find("device=\"Filter Simulator\"") != std::string::npos;
                // Only the device names matter; keep the tail where a name may straddle.
                if (!both && seen.size() > 1 << 20) seen.erase(0, seen.size() - 64);
            }
        }
    }
    ::close(fd);
    return both;
}

bool portAnswers(int port) {
    const int fd = loopbackSocket();
    if (fd < 0) return false;
    const sockaddr_in a = loopback(port);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

int unusedLoopbackPort() {
    const int fd = loopbackSocket();
    if (fd < 0) return 0;
    sockaddr_in a = loopback(0);
    socklen_t size = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

IndiServer::IndiServer(int timeoutMs) {
    // Another program may take the port between the probe and the server's
    // bind; then the server exits and a new port is tried.
    for (int attempt = 0; attempt < 3; ++attempt) {
        error_.clear();
        if (startOnce(timeoutMs)) return;
        stop();
    }
}

bool IndiServer::startOnce(int timeoutMs) {
    port_ = unusedLoopbackPort();
    if (port_ == 0) {
        error_ = "no free port on 127.0.0.1";
        return false;
    }
    const std::string portText = std::to_string(port_);
    // The local socket's name is abstract and shared by every indiserver on
    // the machine unless each gets its own.
    const std::string localSocket =
        "/vesto-test-indiserver-" + std::to_string(::getpid()) + "-" + portText;
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        error_ = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    if (child == 0) {
        // Only async-signal-safe calls until exec.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(127);
        const int log = ::open("indiserver.log", O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (log >= 0) {
            ::dup2(log, STDOUT_FILENO);
            ::dup2(log, STDERR_FILENO);
        }
        // -r 0: a driver that dies stays dead, as a test expects.
        const char* argv[] = {"indiserver",
                              "-p",
                              portText.c_str(),
                              "-u",
                              localSocket.c_str(),
                              "-r",
                              "0",
                              "indi_simulator_ccd",
                              "indi_simulator_wheel",
                              nullptr};
        ::execvp("indiserver", const_cast<char* const*>(argv));
        ::_exit(127);
    }
    pid_ = child;
    ::setpgid(child, child);  // also from here, so the group exists before any kill

    const Steady::time_point deadline = Steady::now() + std::chrono::milliseconds(timeoutMs);
    while (Steady::now() < deadline) {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid_) {
            error_ = "indiserver on port " + portText + " ended at start (see indiserver.log)";
            return false;
        }
        if (portAnswers(port_)) {
            if (devicesDefined(port_, deadline)) return true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error_ = "indiserver on port " + portText + " did not offer both simulators within " +
             std::to_string(timeoutMs) + " ms";
    return false;
}

void IndiServer::stop() {
    if (pid_ <= 0) return;
    // The whole group: the server and the drivers it started. The server is
    // reaped only after the last signal, so while it is a zombie its id
    // cannot name another process group.
    ::kill(-pid_, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid_)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(-pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

bool IndiServer::stopDriver(const std::string& driver) {
    if (pid_ <= 0) return false;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (comm) state ppid pgrp ...
        const std::size_t close = line.rfind(')');
        char state = 0;
        long ppid = 0, group = 0;
        if (close == std::string::npos ||
            std::sscanf(line.c_str() + close + 1, " %c %ld %ld", &state, &ppid, &group) != 3 ||
            group != pid_ || state == 'Z')
            continue;
        // The command name in stat is cut at 15 characters; the command line is whole.
        std::ifstream cmdline(entry.path() / "cmdline");
        const std::string args((std::istreambuf_iterator<char>(cmdline)), {});
        const std::string program = args.substr(0, args.find('\0'));
        if (program != driver && !program.ends_with("/" + driver)) continue;
        return ::kill(static_cast<pid_t>(std::stol(name)), SIGKILL) == 0;
    }
    return false;
}

IndiServer::~IndiServer() {
    stop();
}

}  // namespace vesto::test
