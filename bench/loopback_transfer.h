#pragma once
// The baseline of the network benchmarks: the same bytes sent through a TCP
// connection on the loopback interface.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <thread>
#include <vector>

namespace vesto::bench {

// Seconds to push `bytes` through a fresh TCP connection on 127.0.0.1 and
// read them all on the other end; 0 when the sockets fail.
inline double loopbackSeconds(std::size_t bytes) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
        if (listener >= 0) ::close(listener);
        return 0;
    }
    const int sender = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(sender, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(sender);
        ::close(listener);
        return 0;
    }
    const int receiver = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    const std::vector<char> out(bytes, 'A');
    std::vector<char> in(1 << 16);
    const auto start = std::chrono::steady_clock::now();
    std::thread send([&] {
        for (std::size_t sent = 0; sent < bytes;) {
            const ssize_t n = ::write(sender, out.data() + sent, bytes - sent);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
    });
    std::size_t got = 0;
    while (got < bytes) {
        const ssize_t n = ::read(receiver, in.data(), in.size());
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    send.join();
    ::close(sender);
    ::close(receiver);
    return got == bytes ? seconds : 0;
}

}  // namespace vesto::bench
