#pragma once
// One clock for every wait of the program and every duration of the simulated
// cameras. The real clock is monotonic; the virtual clock jumps forward when
// anyone sleeps on it, so a 30-minute exposure runs in milliseconds in tests.
#include <atomic>
#include <cstdint>

namespace vesto {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary, fixed origin; never goes backwards.
    virtual std::uint64_t nowMs() = 0;
    virtual void sleepMs(std::uint32_t ms) = 0;
    // One pass of a loop that polls without sleeping. Real time moves by
    // itself; virtual time moves a millisecond, so such a loop still ends.
    virtual void spinPass() {}
};

class SteadyClock final : public Clock {
public:
    std::uint64_t nowMs() override;
    void sleepMs(std::uint32_t ms) override;
};

// Time moves only when somebody sleeps or advance() is called. Safe to share
// between the GUI thread and a download worker.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(std::uint64_t startMs = 1'000'000) : now_(startMs) {}
    std::uint64_t nowMs() override { return now_.load(std::memory_order_acquire); }
    void sleepMs(std::uint32_t ms) override;
    void advance(std::uint64_t ms) { now_.fetch_add(ms, std::memory_order_acq_rel); }
    void spinPass() override { sleepMs(1); }

private:
    std::atomic<std::uint64_t> now_;
};

// The process clock: virtual when VESTO_SIM_CLOCK=virtual, else the steady clock.
Clock& systemClock();
// Replaces the process clock (tests); nullptr restores the choice from the environment.
void setSystemClock(Clock* clock);
bool usingVirtualClock();

// Window message pumping. The GUI installs a pump (processEvents); headless
// programs have none and pumping does nothing.
using MessagePump = void (*)();
void setMessagePump(MessagePump pump);
void pumpMessages();

// The program's wait step: process pending messages, then sleep.
void pumpAndSleep(std::uint32_t ms = 10);

// Real time whose sleeps process pending window messages first: waits on
// devices that expose in real time (behind an INDI server) keep the window
// alive, as the simulated cameras' waits on the process clock do.
class PumpingSteadyClock final : public Clock {
public:
    std::uint64_t nowMs() override { return steady_.nowMs(); }
    void sleepMs(std::uint32_t ms) override {
        pumpMessages();
        steady_.sleepMs(ms);
    }

private:
    SteadyClock steady_;
};

}  // namespace vesto
