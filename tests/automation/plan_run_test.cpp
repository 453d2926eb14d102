// The plan run on the virtual clock through a host that writes down every
// step: the texts and names of each frame, the wheel, binning and exposure
// per line, the pauses, Force STOP in a multi-pass plan, a plan with no used
// line, and a resumed run that takes only the frames still missing.
#include "automation/plan_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace vesto {
namespace {

// Stands in for the window, the wheel and the camera. Each action RunPlan asks for becomes one
// text in events, in call order, so a test can compare the whole run or pick out one kind with
// only(). Time passes here only in the wheel move, so other time on the clock comes from the
// plan's own pauses.
class RecordingPlanHost final : public PlanHost {
public:
    explicit RecordingPlanHost(Clock& clock) : clock_(clock) {}
    std::string status = "Begin";
    std::vector<std::string> events;
    std::vector<std::string> names;
    // Runs inside pressCapture before presses is raised, so the first press passes 0. A test uses
    // it to change the status while a frame is being taken.
    std::function<void(int frame)> duringCapture;  // frame: 0-based count of presses
    int presses = 0;
    int position = 0;
    std::string unit = "ms";
    // The lowest value the exposure bar accepts. Raising it makes the bar show something other
    // than what the plan asked for.
    int minimumPosition = 0;

    std::string planStatus() override { return status; }
    void setPlanStatus(const std::string& s) override {
        status = s;
        add("status " + s);
    }
    void openCapturePanel() override { add("open Capture"); }
    void setStartEnabled(bool on) override { add(on ? "start on" : "start off"); }
    void setModePanelsEnabled(bool on) override { add(on ? "panels on" : "panels off"); }
    void copyHighSpeed() override { add("high speed"); }
    void colourLine(int line, LineState state) override {
        add("line " + std::to_string(line) + (state == LineState::Running ? " running" : " done"));
    }
    // The 14 seconds go by on the virtual clock, which is why the first frame after a wheel move
    // is written at 14000 in the tests below.
    void moveWheelAndWait(std::uint8_t slot) override {
        add("wheel " + std::to_string(slot));
        clock_.sleepMs(14000);
    }
    void setBinning(int bin) override { add("bin " + std::to_string(bin)); }
    // The event keeps the position that was asked for, while position keeps what the bar settles
    // on, so the two can differ when minimumPosition is raised.
    void setExposure(const std::string& u, int p) override {
        unit = u;
        position = std::max(p, minimumPosition);
        add("exposure " + std::to_string(p) + u);
    }
    int exposurePosition() override { return position; }
    std::string exposureUnit() override { return unit; }
    void showProgress(const std::string& text) override { add("progress " + text); }
    void showFreeSpace(const std::string& text) override { add("free " + text); }
    // 5 GiB and 1023 bytes: the odd bytes must vanish when the text is cut to whole megabytes,
    // giving 5120.
    std::uint64_t freeBytes() override { return 5ull * 1024 * 1024 * 1024 + 1023; }
    void pressCapture() override {
        add("capture");
        if (duringCapture) duringCapture(presses);
        ++presses;
    }
    // Returning the name reports the frame as written. The time after @ counts from start, so a
    // test that compares it sets start before the run.
    std::string writeFrame(const std::string& name, long long ordinal) override {
        names.push_back(name);
        add("write " + std::to_string(ordinal) + " " + name + " @" +
            std::to_string(clock_.nowMs() - start));
        return name;
    }
    void tone(int hz, int ms) override {
        add("tone " + std::to_string(hz) + " " + std::to_string(ms));
    }

    // Matches the kind as a whole first word, or as the whole event for those without arguments
    // such as "capture". Order is kept.
    std::vector<std::string> only(const std::string& kind) const {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.rfind(kind + " ", 0) == 0 || e == kind) out.push_back(e);
        return out;
    }
    std::uint64_t start = 0;

private:
    void add(std::string e) { events.push_back(std::move(e)); }
    Clock& clock_;
};

class PlanRunTest : public ::testing::Test {
protected:
    void SetUp() override { setSystemClock(&clock); }
    // Takes the clock out of the global setting before the fixture, which owns it, is destroyed.
    void TearDown() override { setSystemClock(nullptr); }
    VirtualClock clock;
};

PlanScript script(std::vector<PlanLine> lines, int loop = 1, std::string head = "D:/Sky/M31") {
    PlanScript s;
    s.fileHead = std::move(head);
    s.loop = loop;
    // The count has to be taken before the next line moves the vector away.
    s.total = static_cast<int>(lines.size());
    s.lines = std::move(lines);
    return s;
}

TEST(PlanTexts, ProgressFreeSpaceExposureAndNames) {
    EXPECT_EQ(planProgressText(2, 3, 10, 1), "CAP2 3of10 Loop:1");
    // One byte short of another megabyte still shows 5120, so the size is cut and not rounded.
    EXPECT_EQ(freeSpaceText(5ull * 1024 * 1024 * 1024 + 1024 * 1024 - 1), "Free:5120MB");
    // Up to and including 1000 ms the setting stays in ms; from 1001 on it is in whole seconds,
    // cut downwards, so 2999 becomes 2 s.
    const std::pair<int, std::pair<const char*, int>> exposures[] = {
        {1500, {"s", 1}},   {1000, {"ms", 1000}}, {1001, {"s", 1}},       {300000, {"s", 300}},
        {500, {"ms", 500}}, {0, {"ms", 0}},       {3600000, {"s", 3600}}, {2999, {"s", 2}},
    };
    for (const auto& [ms, setting] : exposures) {
        const ExposureSetting e = exposureSettingFor(ms);
        EXPECT_EQ(e.unit, setting.first) << ms;
        EXPECT_EQ(e.position, setting.second) << ms;
    }
    // The last two arguments are the 0-based pass and the number of passes. A plan of one pass
    // gets no Loop part, while the second pass of two ends in Loop1.
    EXPECT_EQ(planFrameName("D:\\Sky\\M31", 1, 300, "s", 1, 2, 0, 1),
              "D:\\Sky\\M31-1-300s-1-C2.fit");
    EXPECT_EQ(planFrameName("D:\\Sky\\M31", 3, 500, "ms", 0, 0, 1, 2),
              "D:\\Sky\\M31-3-500ms-0-C0-Loop1.fit");
}

TEST_F(PlanRunTest, EveryStepOfASinglePassPlanInOrder) {
    RecordingPlanHost host(clock);
    host.start = clock.nowMs();
    // The fields are used, binning, milliseconds, repeat, filter and delay in seconds. Filter 3
    // goes to wheel slot 2 because slots count from 0, while the file name keeps C3. The unused
    // second line must leave no trace in the events.
    const PlanScript s = script({{true, 2, 1500, 2, 3, 5}, {false, 1, 1, 1, 0, 0}});
    EXPECT_EQ(RunPlan(host, s), 2);
    const std::vector<std::string> expected = {"open Capture",
                                               "start off",
                                               "status Capture...",
                                               "panels off",
                                               "high speed",
                                               "line 1 running",
                                               "wheel 2",
                                               "bin 2",
                                               "exposure 1s",
                                               "progress CAP1 1of2 Loop:1",
                                               "free Free:5120MB",
                                               "capture",
                                               "write 0 D:/Sky/M31-1-1s-0-C3.fit @14000",
                                               "progress CAP1 2of2 Loop:1",
                                               "free Free:5120MB",
                                               "capture",
                                               "write 1 D:/Sky/M31-1-1s-1-C3.fit @19000",
                                               "line 1 done",
                                               "tone 4000 3000",
                                               "panels on",
                                               "start on",
                                               "status Done"};
    EXPECT_EQ(host.events, expected);
    // 14 s for the wheel and two pauses of 5 s.
    EXPECT_EQ(clock.nowMs() - host.start, 24000u);  // the pause comes after the last frame too
}

TEST_F(PlanRunTest, RepeatThreeWithDelayFivePausesAfterEachFrame) {
    RecordingPlanHost host(clock);
    host.start = clock.nowMs();
    RunPlan(host, script({{true, 1, 1000, 3, 0, 5}}));
    EXPECT_EQ(host.only("write"),
              (std::vector<std::string>{"write 0 D:/Sky/M31-1-1000ms-0-C0.fit @0",
                                        "write 1 D:/Sky/M31-1-1000ms-1-C0.fit @5000",
                                        "write 2 D:/Sky/M31-1-1000ms-2-C0.fit @10000"}));
    EXPECT_EQ(clock.nowMs() - host.start, 15000u);
    // Filter 0 means that the wheel is not moved, which is also why the first frame is written at
    // time 0.
    EXPECT_TRUE(host.only("wheel").empty());
}

TEST_F(PlanRunTest, NamesCarryWhatTheBarShows) {
    RecordingPlanHost host(clock);
    host.minimumPosition = 1;  // a bar that cannot go below 1
    // The first line asks for 0 ms but the bar stops at 1, and the name says 1ms: it is built from
    // the position read back from the host, not from the plan.
    RunPlan(host, script({{true, 1, 0, 1, 0, 0}, {true, 7, 300000, 1, 0, 0}}));
    EXPECT_EQ(host.names, (std::vector<std::string>{"D:/Sky/M31-1-1ms-0-C0.fit",
                                                    "D:/Sky/M31-2-300s-0-C0.fit"}));
    // BIN 7 leaves the binning as it was.
    EXPECT_EQ(host.only("bin"), std::vector<std::string>{"bin 1"});
}

TEST_F(PlanRunTest, LoopOfThreePassesMovesTheWheelBeforeEveryLine) {
    RecordingPlanHost host(clock);
    // Both lines ask for a filter in each of three passes, so six moves are expected, with filters
    // 1 and 4 as slots 0 and 3.
    RunPlan(host, script({{true, 1, 500, 1, 1, 0}, {true, 1, 500, 1, 4, 0}}, 3, "M42"));
    EXPECT_EQ(host.only("wheel"), (std::vector<std::string>{"wheel 0", "wheel 3", "wheel 0",
                                                            "wheel 3", "wheel 0", "wheel 3"}));
    EXPECT_EQ(host.names, (std::vector<std::string>{
                              "M42-1-500ms-0-C1-Loop0.fit", "M42-2-500ms-0-C4-Loop0.fit",
                              "M42-1-500ms-0-C1-Loop1.fit", "M42-2-500ms-0-C4-Loop1.fit",
                              "M42-1-500ms-0-C1-Loop2.fit", "M42-2-500ms-0-C4-Loop2.fit"}));
    // The progress text counts passes from 1 and the file names from 0, so the last pass is Loop:3
    // here and Loop2 in its name.
    EXPECT_EQ(host.only("progress").back(), "progress CAP2 1of1 Loop:3");
}

TEST_F(PlanRunTest, ForceStopDuringAMultiPassPlanEndsAfterTheFrameInHand) {
    RecordingPlanHost host(clock);
    // Force STOP while the first of ten frames of line 2 is being taken.
    host.duringCapture = [&](int press) {
        if (press == 2) host.status = kPlanForceStop;
    };
    host.start = clock.nowMs();
    EXPECT_EQ(RunPlan(host, script({{true, 1, 1000, 2, 0, 0}, {true, 1, 2000, 10, 0, 30}}, 4)), 3);
    EXPECT_EQ(host.presses, 3);
    EXPECT_EQ(host.names.back(), "D:/Sky/M31-2-2s-0-C0-Loop0.fit");
    EXPECT_EQ(host.only("line"),
              (std::vector<std::string>{"line 1 running", "line 1 done", "line 2 running"}));
    // No pause after the stopped frame; the tone and "Done" close the plan.
    EXPECT_EQ(clock.nowMs() - host.start, 0u);
    EXPECT_EQ(host.events.back(), "status Done");
    EXPECT_EQ(host.only("tone").size(), 1u);
}

TEST_F(PlanRunTest, APlanWithNoUsedLineOnlySoundsTheToneAndEnds) {
    RecordingPlanHost host(clock);
    // Three passes over unused lines still give one tone, since the tone belongs to the end of the
    // plan and not to a pass.
    EXPECT_EQ(RunPlan(host, script({{false, 1, 1000, 5, 2, 5}, {false, 2, 1, 1, 0, 0}}, 3)), 0);
    EXPECT_EQ(host.presses, 0);
    EXPECT_TRUE(host.only("line").empty());
    EXPECT_EQ(host.only("tone").size(), 1u);
    EXPECT_EQ(host.status, "Done");
}

TEST_F(PlanRunTest, AResumedRunTakesOnlyTheFramesStillMissing) {
    // Each pass has 2 + 3 = 5 frames, so frames 0 to 4 belong to the first pass and 5 to 9 to the
    // second.
    const PlanScript s = script({{true, 1, 500, 2, 1, 0}, {true, 2, 500, 3, 2, 0}}, 2);
    EXPECT_EQ(planFrameCount(s), 10);
    RecordingPlanHost whole(clock);
    RunPlan(whole, s);
    ASSERT_EQ(whole.names.size(), 10u);
    // The counts cover a fresh start, a stop inside a line (1, 4 and 9), the change of line (2),
    // the change of pass (5) and a plan already complete (10).
    for (long long skip : {0LL, 1LL, 2LL, 4LL, 5LL, 9LL, 10LL}) {
        RecordingPlanHost resumed(clock);
        EXPECT_EQ(RunPlan(resumed, s, skip), 10 - skip) << skip;
        // The names must equal the tail of the full run, so the frame, line and pass numbers in
        // them do not start again from 0 on resuming.
        EXPECT_EQ(resumed.names,
                  std::vector<std::string>(whole.names.begin() + skip, whole.names.end()));
        // The ordinal given to the host also goes on from skip. Eight characters hold "write ",
        // one digit and a space, which is enough as the largest ordinal here is 9.
        EXPECT_EQ(resumed.only("write").empty() ? "" : resumed.only("write").front().substr(0, 8),
                  skip < 10 ? "write " + std::to_string(skip) + " " : "")
            << skip;
    }
    // Resuming at the second pass's line 2: only that line's wheel move and settings.
    RecordingPlanHost late(clock);
    RunPlan(late, s, 7);
    EXPECT_EQ(late.only("wheel"), std::vector<std::string>{"wheel 1"});
    EXPECT_EQ(late.only("bin"), std::vector<std::string>{"bin 2"});
}

}  // namespace
}  // namespace vesto
