/*
 * Turns a signal into an ordinary window close by way of a non-blocking pipe. install() creates
 * the pipe, watches its read end and then sets the handlers; a signal writes one byte, and the
 * event loop later calls onSignal. The descriptor and the previous handlers are file-wide, because
 * a signal handler receives no object.
 */
#include "app/close_on_signal.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace vesto {
namespace {

// Written by the signal handler, which may do nothing but write(2).
volatile std::sig_atomic_t signalWriteFd = -1;
struct sigaction previousInt {};
struct sigaction previousTerm {};

extern "C" void onCloseSignal(int signalNumber) {
    // The interrupted code may be about to read errno, which write can change.
    const int savedErrno = errno;
    const int fd = signalWriteFd;
    if (fd >= 0) {
        const char byte = static_cast<char>(signalNumber);
        // If the pipe is full the byte is dropped without harm, since those already waiting will
        // wake the GUI thread.
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

CloseOnSignal::CloseOnSignal(QObject* parent) : QObject(parent) {}

CloseOnSignal::~CloseOnSignal() {
    // The old handlers go back before the pipe closes, so no later signal writes to a closed
    // descriptor.
    if (installed_) {
        ::sigaction(SIGINT, &previousInt, nullptr);
        ::sigaction(SIGTERM, &previousTerm, nullptr);
        signalWriteFd = -1;
    }
    // The notifier has no parent and must stop watching before its descriptor is closed.
    delete notifier_;
    for (int fd : pipe_)
        if (fd >= 0) ::close(fd);
}

SignalSetupResult CloseOnSignal::install(QWidget* window) {
    // Set before the early return, so a repeated call redirects the close to another window.
    window_ = window;
    if (installed_) return {true, {}};
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        return {false, std::string("pipe: ") + std::strerror(errno)};
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read);
    connect(notifier_, &QSocketNotifier::activated, this, &CloseOnSignal::onSignal);
    signalWriteFd = pipe_[1];

    struct sigaction action {};
    action.sa_handler = onCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGINT, &action, &previousInt) != 0 ||
        ::sigaction(SIGTERM, &action, &previousTerm) != 0)
        return {false, std::string("sigaction: ") + std::strerror(errno)};
    installed_ = true;
    return {true, {}};
}

void CloseOnSignal::onSignal() {
    char bytes[16];
    // Emptying the pipe stops the notifier from firing again; signals that arrive together count
    // as one close.
    while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
    }
    ++closes_;
    if (window_) window_->close();
}

}  // namespace vesto
