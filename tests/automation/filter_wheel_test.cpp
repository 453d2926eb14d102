// The filter wheel on the virtual clock: which command each model gets and
// how it is sent, the 13 s wait behind its window, a wait ended from outside
// and a second move chosen during a wait.
#include "automation/filter_wheel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/automation/tick_host.h"

namespace vesto {
namespace {

// Drives wheel moves against a simulated device and a virtual clock, so 14 s of waiting costs no
// real time. A test picks a model, calls the wheel code with a recording host, then compares three
// traces: the calls the host received, the commands in the simulator's log and the clock reading.
// Code that must run in the middle of a wait goes into duringPump, which the message pump calls
// through hookedPump. The fixture installs that hook before each test and empties it afterwards.
std::function<void()> duringPump;

void hookedPump() {
    if (duringPump) duringPump();
}

// All window and menu calls go into one list, so a single comparison proves their order as well as
// their presence. Progress is kept apart, otherwise a hundred steps would sit between "show" and
// "close".
class RecordingWheelHost final : public WheelHost {
public:
    std::vector<std::string> events;
    std::vector<int> progress;
    void showWheelWait(const char* label) override {
        events.push_back(std::string("show ") + label);
    }
    void setWheelProgress(int position) override { progress.push_back(position); }
    void closeWheelWait() override { events.push_back("close"); }
    void tickWheelItem(int item) override { events.push_back("tick " + std::to_string(item)); }
};

struct Sent {
    sim::SimEventKind kind;
    double slot;
    std::uint64_t atMs;
    bool operator==(const Sent&) const = default;
};

// Both command kinds are kept, in log order, so a model that was sent the wrong kind shows up as a
// mismatch and not as an empty list.
std::vector<Sent> wheelCommands(const char* device) {
    std::vector<Sent> sent;
    for (const sim::SimEvent& e : sim::eventLog(device))
        if (e.kind == sim::SimEventKind::ColorWheel || e.kind == sim::SimEventKind::ColorWheelNew)
            sent.push_back({e.kind, e.value, e.atMs});
    return sent;
}

class FilterWheelTest : public test::TickBench {
protected:
    void SetUp() override {
        TickBench::SetUp();
        duringPump = nullptr;
        setMessagePump(hookedPump);
    }
    void TearDown() override {
        // The hooks capture locals of the test body by reference. Those are gone by now, so the
        // hook is dropped before the base class tears down.
        duringPump = nullptr;
        TickBench::TearDown();
    }
};

TEST_F(FilterWheelTest, EachModelGetsItsCommandTwiceASecondApart) {
    using K = sim::SimEventKind;
    struct Case {
        const char* model;
        int item;
        K kind;
    };
    const Case cases[] = {
        {"NVX45", 3, K::ColorWheel},     {"NVX64", 7, K::ColorWheelNew},
        {"KR770", 1, K::ColorWheelNew},  {"NVX68", 4, K::ColorWheelNew},
        {"NVX31E", 2, K::ColorWheelNew},
    };
    for (const Case& c : cases) {
        resetAppState();
        choose(c.model);
        RecordingWheelHost host;
        const std::uint64_t t0 = clock.nowMs();
        ASSERT_TRUE(chooseWheelItem(c.item, host)) << c.model;
        // Menu items count from 1 and wheel slots from 0: item 3 is sent as slot 2.
        const double slot = c.item - 1;
        EXPECT_EQ(wheelCommands(App.DeviceName),
                  (std::vector<Sent>{{c.kind, slot, t0}, {c.kind, slot, t0 + 1000}}))
            << c.model;
        EXPECT_EQ(App.WheelSlot, c.item - 1) << c.model;
        EXPECT_EQ(host.events,
                  (std::vector<std::string>{"tick " + std::to_string(c.item),
                                            "show Please wait the color wheel running", "close"}))
            << c.model;
        // One second lies between the two sends and the 13 s wait follows the second directly,
        // 14000 ms in all.
        EXPECT_EQ(clock.nowMs() - t0, 1000u + 13000u) << c.model;
    }
}

TEST_F(FilterWheelTest, AModelWithoutAWheelDoesNothing) {
    for (const char* model : {"NVX42", "NVX42PRO", "NVX53", "VIS5P", "NVXW4K"}) {
        resetAppState();
        choose(model);
        // Item 5 would store slot 4, so a 2 that survives shows that the refused move left the
        // slot alone.
        App.WheelSlot = 2;
        RecordingWheelHost host;
        const std::uint64_t t0 = clock.nowMs();
        EXPECT_FALSE(chooseWheelItem(5, host)) << model;
        EXPECT_TRUE(host.events.empty()) << model;
        EXPECT_EQ(App.WheelSlot, 2) << model;
        EXPECT_EQ(clock.nowMs(), t0) << model;
        EXPECT_TRUE(wheelCommands(App.DeviceName).empty()) << model;
    }
}

TEST_F(FilterWheelTest, TheTableKnowsThirteenWheelModels) {
    int classic = 0, fresh = 0;
    for (const auto& model : {"NVX45", "NVX57", "NVX64", "NVX66", "NVX31E", "NVX45L", "NVX37",
                              "NVX73", "NVX75", "NVX78", "KR770", "NVX68", "NVX79"}) {
        const WheelCommand command = wheelCommandFor(model);
        // A match adds 1. The totals 1 and 12 account for all 13 names, so a name missing from the
        // table would make one of them fall short.
        classic += command == WheelCommand::Classic;
        fresh += command == WheelCommand::New;
    }
    EXPECT_EQ(classic, 1);
    EXPECT_EQ(fresh, 12);
    EXPECT_EQ(wheelCommandFor("nvx45"), WheelCommand::None);  // names match exactly
    EXPECT_EQ(wheelCommandFor(""), WheelCommand::None);
}

TEST_F(FilterWheelTest, TheWaitCountsAHundredStepsOver13Seconds) {
    RecordingWheelHost host;
    int pumps = 0;
    duringPump = [&] { ++pumps; };
    const std::uint64_t t0 = clock.nowMs();
    WaitForWheel(host);
    EXPECT_EQ(clock.nowMs() - t0, 13000u);
    // Asserted, not just expected, because the loop below indexes a hundred entries. Each step
    // takes 130 ms, and 100 x 130 gives the 13000 above.
    ASSERT_EQ(host.progress.size(), 100u);
    for (int k = 0; k < 100; ++k) EXPECT_EQ(host.progress[k], k);
    EXPECT_EQ(pumps, 100);  // the rest of the program stays usable
    EXPECT_EQ(App.WheelWaiting, 0);
    EXPECT_EQ(host.events,
              (std::vector<std::string>{"show Please wait the color wheel running", "close"}));
}

// Closing the main window clears WheelWaiting; the wait ends at its next step.
TEST_F(FilterWheelTest, ClearingTheFlagEndsTheWaitAtItsNextStep) {
    RecordingWheelHost host;
    const std::uint64_t t0 = clock.nowMs();
    duringPump = [&] {
        if (clock.nowMs() - t0 >= 5000) App.WheelWaiting = 0;
    };
    WaitForWheel(host);
    // After 38 steps the clock stands at 4940 ms, still under 5000. The 39th brings it to 5070,
    // the hook clears the flag and no 40th step begins.
    EXPECT_EQ(clock.nowMs() - t0, 39u * 130u);
    EXPECT_EQ(host.progress.size(), 39u);
    EXPECT_EQ(host.events.back(), "close");
}

// A second move 5 s into a wait runs a full wait of its own; the first ends with it.
TEST_F(FilterWheelTest, ASecondMoveDuringAWaitRunsNestedAndBothEndTogether) {
    choose("NVX64");
    RecordingWheelHost host;
    const std::uint64_t t0 = clock.nowMs();
    bool moved = false;
    std::uint64_t innerStart = 0;
    duringPump = [&] {
        if (moved || clock.nowMs() - t0 < 1000 + 5000) return;
        // Set before the nested move, because that move's own wait pumps messages and enters this
        // hook again; otherwise each pump would start another move.
        moved = true;
        innerStart = clock.nowMs();
        EXPECT_TRUE(chooseWheelItem(5, host));
    };
    ASSERT_TRUE(chooseWheelItem(2, host));
    // Measured from the second move, its 14 s cover everything: the inner wait clears the shared
    // flag on its way out, so the outer one adds no further step.
    EXPECT_EQ(clock.nowMs() - innerStart, 1000u + 13000u);
    EXPECT_EQ(host.events, (std::vector<std::string>{
                               "tick 2", "show Please wait the color wheel running", "tick 5",
                               "show Please wait the color wheel running", "close", "close"}));
    EXPECT_EQ(App.WheelSlot, 4);
    const auto sent = wheelCommands("NVX64-0");
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[2].slot, 4);
    EXPECT_EQ(sent[3].atMs - sent[2].atMs, 1000u);
}

}  // namespace
}  // namespace vesto
