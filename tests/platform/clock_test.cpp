/*
 * Checks virtual time, real time and the process-wide clock and message pump that pumpAndSleep()
 * uses. A test that installs its own clock reads the result from that same object. Clock and pump
 * outlive a test, so passing nullptr puts them back before the next one.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <thread>

namespace vesto {
namespace {

TEST(VirtualClock, SleepingAdvancesTimeAtOnce) {
    VirtualClock clock(500);
    EXPECT_EQ(clock.nowMs(), 500u);
    clock.sleepMs(30 * 60 * 1000);  // a 30-minute exposure
    EXPECT_EQ(clock.nowMs(), 500u + 30 * 60 * 1000);
    clock.advance(5);
    EXPECT_EQ(clock.nowMs(), 500u + 30 * 60 * 1000 + 5);
}

TEST(VirtualClock, SharedBetweenThreadsLosesNoTime) {
    VirtualClock clock(0);
    std::thread worker([&] {
        for (int i = 0; i < 1000; ++i) clock.sleepMs(1);
    });
    for (int i = 0; i < 1000; ++i) clock.sleepMs(2);
    // The worker must have finished before the total is read: 1000 sleeps of 1 ms and 1000 of 2 ms
    // make 3000.
    worker.join();
    EXPECT_EQ(clock.nowMs(), 3000u);
}

TEST(SystemClock, EnvironmentChoosesVirtualAndOverrideWins) {
    // The tests run with VESTO_SIM_CLOCK=virtual.
    EXPECT_TRUE(usingVirtualClock());
    VirtualClock mine(42);
    setSystemClock(&mine);
    EXPECT_EQ(systemClock().nowMs(), 42u);
    pumpAndSleep(10);
    EXPECT_EQ(mine.nowMs(), 52u);
    // The installed pointer refers to a local, so it is taken back before mine is destroyed.
    setSystemClock(nullptr);
    EXPECT_TRUE(usingVirtualClock());
}

int pumped = 0;
void countPump() {
    ++pumped;
}

TEST(MessagePump, WaitStepPumpsBeforeSleeping) {
    VirtualClock mine(0);
    setSystemClock(&mine);
    setMessagePump(&countPump);
    // Without an argument a step sleeps 10 ms, so two steps make the 20 below.
    pumpAndSleep();
    pumpAndSleep();
    EXPECT_EQ(pumped, 2);
    EXPECT_EQ(mine.nowMs(), 20u);
    setMessagePump(nullptr);
    pumpAndSleep();
    EXPECT_EQ(pumped, 2);
    setSystemClock(nullptr);
}

TEST(SteadyClock, NeverGoesBackwards) {
    SteadyClock clock;
    const auto a = clock.nowMs();
    clock.sleepMs(2);
    EXPECT_GE(clock.nowMs(), a + 1);
}

}  // namespace
}  // namespace vesto
