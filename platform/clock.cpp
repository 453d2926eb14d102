/*
 * Routes waits through one process-wide clock: a clock installed with setSystemClock wins,
 * otherwise the environment decides. The installed clock and the message pump are shared atomic
 * pointers, stored with release and loaded with acquire, so a thread that sees a new pointer also
 * sees what was set up before it. pumpAndSleep runs the pump first, then sleeps on the chosen
 * clock.
 */
#include "platform/clock.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace vesto {

std::uint64_t SteadyClock::nowMs() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SteadyClock::sleepMs(std::uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void VirtualClock::sleepMs(std::uint32_t ms) {
    advance(ms);
    // Let a thread that waits on another one make progress.
    std::this_thread::yield();
}

namespace {

bool environmentWantsVirtual() {
    const char* v = std::getenv("VESTO_SIM_CLOCK");
    return v != nullptr && std::strcmp(v, "virtual") == 0;
}

Clock& environmentClock() {
    static SteadyClock steady;
    static VirtualClock virt;
    // Read once, on the first call without an installed clock; later changes to the variable have
    // no effect.
    static const bool wantVirtual = environmentWantsVirtual();
    if (wantVirtual) return virt;
    return steady;
}

std::atomic<Clock*> overrideClock{nullptr};
std::atomic<MessagePump> messagePump{nullptr};

}  // namespace

Clock& systemClock() {
    Clock* c = overrideClock.load(std::memory_order_acquire);
    return c != nullptr ? *c : environmentClock();
}

void setSystemClock(Clock* clock) {
    overrideClock.store(clock, std::memory_order_release);
}

bool usingVirtualClock() {
    return dynamic_cast<VirtualClock*>(&systemClock()) != nullptr;
}

void setMessagePump(MessagePump pump) {
    messagePump.store(pump, std::memory_order_release);
}

void pumpMessages() {
    if (MessagePump pump = messagePump.load(std::memory_order_acquire)) pump();
}

void pumpAndSleep(std::uint32_t ms) {
    pumpMessages();
    systemClock().sleepMs(ms);
}

}  // namespace vesto
