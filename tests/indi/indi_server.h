#pragma once
// A private indiserver for one test: the CCD and filter-wheel simulators on a
// free port. Tests reach it only at 127.0.0.1. indiserver itself listens on
// every interface and has no option to bind one address, so the fixture's
// part is to pick the port on the loopback address, to run the server in a
// process group of its own, and to end that whole group (server and driver
// processes) by its id when the fixture goes, also when the test failed. If
// the test process dies before that, the server is sent SIGTERM by the
// kernel (the death signal of its parent) and the drivers end when their
// pipes to the server close.
#include <sys/types.h>

#include <string>

namespace vesto::test {

class IndiServer {
public:
    // Starts the server and waits (real time, at most timeoutMs) until its port
    // answers and both devices have defined their properties.
    explicit IndiServer(int timeoutMs = 15000);
    ~IndiServer();
    IndiServer(const IndiServer&) = delete;
    IndiServer& operator=(const IndiServer&) = delete;

    bool running() const { return pid_ > 0 && error_.empty(); }
    // Why the server did not start; empty when it runs.
    const std::string& error() const { return error_; }
    int port() const { return port_; }
    // "127.0.0.1:PORT", as --indi takes it.
    std::string endpoint() const { return "127.0.0.1:" + std::to_string(port_); }
    pid_t pid() const { return pid_; }

    // Ends the server and its drivers now (a server that dies under a client).
    void stop();
    // Ends one driver of the server's group by its process id, the server
    // left running (a device that disappears). `driver` is the program's
    // name, e.g. "indi_simulator_ccd". False when no such driver runs.
    bool stopDriver(const std::string& driver);

private:
    bool startOnce(int timeoutMs);

    pid_t pid_ = -1;
    int port_ = 0;
    std::string error_;
};

// A port on 127.0.0.1 that nothing listens on: a refused connection.
int unusedLoopbackPort();

}  // namespace vesto::test
