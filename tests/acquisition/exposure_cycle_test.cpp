// The exposure engine against the simulated cameras on a virtual clock, with
// a host that writes down everything the routines show: the status texts,
// the supervisor tick, the progress bars and the hand-offs, each with the
// moment it happened.
#include "acquisition/exposure_cycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "acquisition/exposure_dispatch.h"
#include "acquisition/frame_commit.h"
#include "app/app_state.h"
#include "app/model_selection.h"
#include "app/model_table.h"
#include "driver/camera_driver.h"
#include "platform/clock.h"
#include "sim/simulator.h"

namespace vesto {
namespace {

// One thing the routine showed, as a kind followed by its text, with the virtual time of the call.
// Tests look entries up by the exact text.
struct Event {
    std::string what;  // "status Downloading...", "timer off", "handoff 1664x1015"
    std::uint64_t atMs;
};

// Plays the user interface for the exposure routines: it answers their questions from plain fields
// that a test sets beforehand, and records what they show, both in one ordered list of events and
// in separate lists for the hand-offs and warnings.
class RecordingHost final : public ExposureHost {
public:
    // The clock has to be the one installed as the system clock. Otherwise the recorded moments
    // would not match the waits of the routine.
    explicit RecordingHost(Clock& clock) : clock_(clock) {}

    RegisterInputs inputs;
    bool trigger = false;
    std::optional<std::uint64_t> abandonAtMs;  // the clock's moment the frame is abandoned
    std::vector<Event> events;
    // A value of -1 means the bar was never set. The index is the numeric value of ProgressBarId:
    // the Preview tests look at bars 0 and 1, the Capture tests at 2 and 3.
    std::array<int, 4> progress{-1, -1, -1, -1};
    std::array<int, 4> progressUpdates{};
    std::vector<FrameHandOff> handOffs;
    std::vector<std::string> warnings;

    // The same inputs are returned for each mode, so a test that runs two modes in a row has to
    // change the fields in between.
    RegisterInputs registerInputs(ExposureMode) override { return inputs; }
    bool triggerTicked() override { return trigger; }
    void setTimer1(bool on) override { add(on ? "timer on" : "timer off"); }
    void setStatus(const std::string& text) override { add("status " + text); }
    void setProgress(ProgressBarId bar, int percent) override {
        const auto i = static_cast<std::size_t>(bar);
        EXPECT_GE(percent, 0);
        EXPECT_LE(percent, 100);
        progress[i] = percent;
        ++progressUpdates[i];
    }
    void handOff(const FrameHandOff& frame) override {
        handOffs.push_back(frame);
        add("handoff " + std::to_string(frame.width) + "x" + std::to_string(frame.height));
    }
    void warn(const std::string& message) override { warnings.push_back(message); }
    // Without a moment set, the frame is not abandoned. Once the moment has passed the answer
    // stays yes, so a routine may ask at any later wait.
    bool frameAbandoned() override { return abandonAtMs && clock_.nowMs() >= *abandonAtMs; }

    // The texts in order; the progress texts of a wait are kept once, their
    // figure written as "#".
    std::vector<std::string> statusSequence() const {
        std::vector<std::string> out;
        for (const Event& e : events) {
            if (e.what.rfind("status ", 0) != 0) continue;
            // Cuts off the seven characters of "status " and keeps the text itself.
            std::string text = e.what.substr(7);
            // These are the two prefixes that carry a running figure. "Expsuring..." differs by a
            // letter from the "Exposuring..." shown before the wait, and the tests rely on both
            // spellings, so they count as separate texts.
            for (const char* prefix : {"Expsuring...", "Exposure:"})
                if (text.back() == '%' && text.rfind(prefix, 0) == 0)
                    text = std::string(prefix) + "#%";
            // Only neighbouring repeats are merged. "Expsuring...5%", "Expsuring...6%",
            // "Downloading..." becomes two entries, while a text that returns after another one is
            // listed again.
            if (out.empty() || out.back() != text) out.push_back(text);
        }
        return out;
    }
    // Clears both the answers and the records, but leaves the clock running. Tests that loop over
    // cases therefore measure from a start time they read themselves.
    void reset() {
        inputs = {};
        trigger = false;
        abandonAtMs.reset();
        events.clear();
        progress = {-1, -1, -1, -1};
        progressUpdates = {};
        handOffs.clear();
        warnings.clear();
    }
    // Lists the changes of the tick, not the calls: switching it off twice in a row shows up as
    // one "timer off".
    std::vector<std::string> timerSequence() const {
        std::vector<std::string> out;
        for (const Event& e : events)
            if (e.what.rfind("timer ", 0) == 0 && (out.empty() || out.back() != e.what))
                out.push_back(e.what);
        return out;
    }
    // The pointer leads into events and stays valid until the next event is added or the host is
    // reset. A text that never came gives nullptr.
    const Event* first(const std::string& what) const {
        for (const Event& e : events)
            if (e.what == what) return &e;
        return nullptr;
    }

private:
    void add(std::string what) { events.push_back({std::move(what), clock_.nowMs()}); }
    Clock& clock_;
};

// The text has the shape of the pattern: 'd' a digit, anything else itself.
bool shaped(const std::string& text, const std::string& pattern) {
    if (text.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cast is needed because isdigit is undefined for negative values, which a plain char
        // can have.
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (pattern[i] == 'd' ? !digit : text[i] != pattern[i]) return false;
    }
    return true;
}

// Parts joined by '-', each 1 to maxDigits[i] digits.
bool dashedNumbers(const std::string& text, std::initializer_list<std::size_t> maxDigits) {
    std::stringstream in(text);
    std::string part;
    std::size_t i = 0;
    for (std::size_t most : maxDigits) {
        // An empty part fails, so "1--2" is rejected, and so is one with too many digits. With
        // limits 2, 2, 2, 3 the text "9-41-7-305" passes.
        if (!std::getline(in, part, '-') || part.empty() || part.size() > most) return false;
        for (char c : part)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        ++i;
    }
    return !std::getline(in, part, '-') && i == maxDigits.size();
}

// Packs the area as x, y, width, height, so that one comparison checks all four and a failure
// prints them together.
std::array<int, 4> cv_rect(const HeldFrame& held) {
    return {held.AreaX, held.AreaY, held.AreaWidth, held.AreaHeight};
}

// Counts the simulator's log entries of one kind for one device. This is how the tests see which
// camera calls a routine made.
int count(const char* device, sim::SimEventKind kind) {
    const auto log = sim::eventLog(device);
    return static_cast<int>(std::count_if(
        log.begin(), log.end(), [kind](const sim::SimEvent& e) { return e.kind == kind; }));
}

// Gives each test a virtual clock, fresh application state and a simulator with all cameras
// connected. The waits of the routines pass on the virtual clock, which is what lets the tests
// check them to a few milliseconds.
class ExposureCycleTest : public ::testing::Test {
protected:
    // Many tests call this again between their cases, so it has to work repeatedly within one
    // test. The clock is not set back.
    void SetUp() override {
        setSystemClock(&clock_);
        host_.reset();
        resetAppState();
        // The reset comes before the connection and the transfer rate, so that both hold for the
        // case that follows.
        sim::resetSimulator();
        sim::setConnectedCameras("all");
        sim::setTransferRateMBps(200.0);
    }
    void TearDown() override {
        sim::resetSimulator();
        // The system clock must let go of clock_ here, because the fixture and its clock are
        // destroyed right afterwards.
        setSystemClock(nullptr);
    }

    // Selects the model as the Camera menu does and opens its camera.
    void choose(const char* modelName, int bin = 1) {
        const ModelEntry* model = findModelByName(modelName);
        // A failed ASSERT leaves this helper but not the calling test, which then goes on and
        // reports further failures; the first message is the one to read.
        ASSERT_NE(model, nullptr) << modelName;
        // The selection has to come before openCamera, which opens the device named in
        // App.DeviceName.
        setSelectedModel(*model, App);
        updateCameraCodeFlag(*model, App);
        ASSERT_EQ(openCamera(App.DeviceName), 1);
        App.BinMode = static_cast<std::uint8_t>(bin);
    }

    // Declared before host_, which is built with a reference to it.
    VirtualClock clock_;
    RecordingHost host_{clock_};
    std::uint64_t startMs_ = 0;
};

// --- Rules as data ------------------------------------------------------

TEST(ExposureRules, TimerRulesOfTheCaptureRoutines) {
    // Both columns of times are in milliseconds. offBefore is the decision taken once ahead of the
    // wait, offInWait the one taken at a given elapsed time during it.
    struct Case {
        CameraFamily family;
        std::uint32_t exposure, elapsed;
        bool offBefore, offInWait;
    };
    // For NVX31, NVX53 and NVX37 the tick goes off in the wait once elapsed exceeds E minus a
    // margin. NVX31 has a margin of 3000, so with E = 10000 it is still on at 7000 and off at
    // 7001. For NVX42 the unsigned 4000 - 5000 is 4294966296, which no elapsed time here exceeds.
    // NVXW4K runs the other way round: with E = 60000 the tick is off at 29999 and no longer
    // switched off at 30000.
    const Case cases[] = {
        {CameraFamily::NVX31, 2999, 0, true, true},  // E - 3000 < 0 as signed numbers
        {CameraFamily::NVX31, 3000, 0, false, false},
        {CameraFamily::NVX31, 10000, 7001, false, true},
        {CameraFamily::NVX31, 10000, 7000, false, false},
        {CameraFamily::NVX53, 10000, 1001, false, true},  // 9 s before the end
        {CameraFamily::NVX37, 5000, 0, true, false},      // E - 5000 = 0 is not below 0
        {CameraFamily::NVX37, 5001, 2, false, true},
        {CameraFamily::NVX42, 4000, 3999, false, false},  // E - 5000 wraps: never as unsigned
        {CameraFamily::NVX42, 2999, 0, true, false},
        {CameraFamily::NVX34, 100000, 99999, true, false},
        {CameraFamily::NVX45, 100, 99, false, false},
        {CameraFamily::NVXW4K, 29999, 29998, true, true},
        {CameraFamily::NVXW4K, 60000, 30000, false, false},
        {CameraFamily::NVXW4K, 60000, 29999, false, true},
    };
    for (const Case& c : cases) {
        const CaptureCycleRow& row = captureCycleRow(c.family);
        EXPECT_EQ(timerOffBeforeWait(row, c.exposure), c.offBefore)
            << familyName(c.family) << " E=" << c.exposure;
        EXPECT_EQ(timerOffInWait(row, c.exposure, c.elapsed), c.offInWait)
            << familyName(c.family) << " E=" << c.exposure << " t=" << c.elapsed;
    }
}

TEST(ExposureRules, WaitsAfterTheExposure) {
    // The speed and the binning together pick the wait between the end of the exposure and the
    // download. NVX42 gives 0, which fits its status sequence without a buffering text.
    struct Case {
        CameraFamily family;
        std::uint8_t speed;
        int bin;
        std::uint32_t ms;
    };
    const Case cases[] = {
        {CameraFamily::NVX45, 1, 2, 2000}, {CameraFamily::NVX45, 2, 1, 20000},
        {CameraFamily::NVX45, 0, 3, 4000}, {CameraFamily::NVX64, 0, 3, 166},
        {CameraFamily::NVX66, 1, 4, 250},  {CameraFamily::NVX57, 0, 2, 7000},
        {CameraFamily::NVX57, 1, 3, 1000}, {CameraFamily::NVX57, 2, 1, 3000},
        {CameraFamily::NVX42, 0, 1, 0},
    };
    // The speed is converted to int for the message, since a uint8_t would be printed as a
    // character.
    for (const Case& c : cases)
        EXPECT_EQ(afterWaitMs(captureCycleRow(c.family), c.speed, c.bin), c.ms)
            << familyName(c.family) << " speed " << int(c.speed) << " bin " << c.bin;
}

TEST(ExposureRules, ProgressTexts) {
    // A leading zero and a trailing zero are both left out, so 0 shows no figure at all, half a
    // percent shows ".5" after the three dots, and 50.0 shows "50". The share of 1234 in 2000 is
    // 61.7.
    EXPECT_EQ(exposureProgressText("Expsuring...", 0, 2000), "Expsuring...%");
    EXPECT_EQ(exposureProgressText("Expsuring...", 10, 2000), "Expsuring....5%");
    EXPECT_EQ(exposureProgressText("Exposure:", 1234, 2000), "Exposure:61.7%");
    EXPECT_EQ(exposureProgressText("Expsuring...", 1000, 2000), "Expsuring...50%");
    EXPECT_EQ(percentOf(5, 0), 0);  // nothing to come: no division
    // The share is 99.37 and is rounded down, so 100 is kept for the finished transfer. The
    // product 34,000,000 * 100 is past the range of a signed 32-bit int, so the calculation has to
    // be wider than that.
    EXPECT_EQ(percentOf(34'000'000, 34'214'400), 99);
    EXPECT_EQ(percentOf(34'214'400, 34'214'400), 100);
}

// The three buttons' tables name the same routine as the model dispatch.
TEST(ExposureRules, DispatchTablesAgreeWithTheModelList) {
    // Goes through all modes and known names to keep the two lookups in step. A model added to
    // just one of them fails here.
    for (ExposureMode mode : {ExposureMode::Preview, ExposureMode::Capture, ExposureMode::Focus}) {
        for (std::string_view name : knownModelNames()) {
            const auto family = dispatchFamily(name, mode);
            const auto expected = familyForModel(name, mode);
            if (expected) {
                ASSERT_TRUE(family) << name;
                EXPECT_EQ(*family, *expected) << name;
            } else {
                // A model without a routine in this mode may still be listed under a family, as
                // long as that family has no routine for the mode either.
                EXPECT_TRUE(!family || !hasRoutine(*family, mode)) << name;
            }
        }
        EXPECT_FALSE(dispatchFamily("nvx42", mode)) << "names are case-sensitive";
        EXPECT_FALSE(dispatchFamily("NVX000", mode));
    }
}

// The families whose Capture frame needs no decoding arrive in final form.
TEST(ExposureRules, BufferingFamiliesDownloadFinishedFrames) {
    for (CameraFamily f :
         {CameraFamily::NVX45, CameraFamily::NVX57, CameraFamily::NVX64, CameraFamily::NVX66}) {
        // Not each binning exists for each of these families, so those without a row are passed
        // over instead of counting as failures.
        for (int bin = 1; bin <= 4; ++bin) {
            RegisterBlock record;
            RegisterInputs in;
            in.BinMode = bin;
            const RegisterFill fill = fillRegister(f, ExposureMode::Capture, in, record);
            if (fill.rowExists) {
                EXPECT_EQ(fill.decode.op, DecodeOp::None) << familyName(f);
            }
        }
    }
}

// --- Capture --------------------------------------------------------------

TEST_F(ExposureCycleTest, Nvx42CaptureAt2x2) {
    // Follows one Capture from the inputs to the held frame: size, values, timing, status texts,
    // tick, progress bars, hand-off and samples. The later Capture tests check just what differs
    // from this.
    choose("NVX42", 2);
    App.CcdTemperature = -12.34;
    host_.inputs.gainBar = 20;
    host_.inputs.offsetBar = 140;
    // A bar position of 2 with the unit set to seconds asks for 2000 ms.
    host_.inputs.exposureBar = 2;
    host_.inputs.captureUnitSeconds = true;
    const std::uint64_t start = clock_.nowMs();
    ASSERT_TRUE(dispatchExposure("NVX42", ExposureMode::Capture, host_));

    EXPECT_EQ(App.FrameWidth, 1664);
    EXPECT_EQ(App.FrameHeight, 1015);
    const ModelEntry* model = findModelByName("NVX42");
    // The areas are indexed from 0, so binning 2 is entry 1.
    ASSERT_TRUE(model->area[1]);
    EXPECT_EQ(App.FrameAreaWidth, model->area[1]->width);
    EXPECT_EQ(App.FrameAreaHeight, model->area[1]->height);
    // ExposureTrim 10: the camera gets 1990 ms and the wait lasts as long;
    // the camera adds the 10 ms itself, so the frame holds the 2 s asked.
    const HeldFrame& held = App.CaptureFrame;
    EXPECT_TRUE(held.Complete);
    EXPECT_EQ(held.State, BufferState::Holding);
    EXPECT_EQ(held.Width, 1664);
    EXPECT_EQ(held.Height, 1015);
    EXPECT_EQ(held.AreaWidth, model->area[1]->width);
    const FrameValues& v = held.Values;
    EXPECT_EQ(v.FrameExposure, 1990u);
    EXPECT_EQ(v.FrameAskedMs, 2000u);
    EXPECT_FALSE(v.FrameStoppedMs);
    EXPECT_EQ(v.FrameGain, 20);
    EXPECT_EQ(v.FrameOffset, 140);
    EXPECT_EQ(v.FrameBin, 2);
    EXPECT_EQ(v.FrameModel, "NVX42");
    EXPECT_DOUBLE_EQ(v.FrameTemperature, -12.34);
    EXPECT_FALSE(v.FrameDark);
    EXPECT_TRUE(shaped(v.FrameDate, "dddd-dd-dd")) << v.FrameDate;
    EXPECT_TRUE(shaped(v.FrameTime, "dd:dd:dd")) << v.FrameTime;
    EXPECT_TRUE(dashedNumbers(v.FrameTimestamp, {2, 2, 2, 3})) << v.FrameTimestamp;
    EXPECT_GT(v.FrameStartUtcMs, 1'700'000'000'000);  // after 2023: the wall clock, not the tick
    // The camera exposes for the 1990 ms it was sent plus the 10 ms it adds, which makes the 2000
    // ms noted in FrameAskedMs.
    EXPECT_EQ(sim::snapshot(App.DeviceName).exposureEndMs - start, 2000u);

    const Event* downloading = host_.first("status Downloading...");
    ASSERT_NE(downloading, nullptr);
    // The routine waits for the 1990 ms it sent, not for the 2000 ms asked. The upper bound leaves
    // room for two passes of 10 ms.
    EXPECT_GE(downloading->atMs - start, 1990u);
    EXPECT_LT(downloading->atMs - start, 1990u + 20u);
    EXPECT_EQ(host_.statusSequence(),
              (std::vector<std::string>{"Exposuring...", "Expsuring...#%", "Downloading..."}));
    // E < 3000: off before the wait, on after the download.
    EXPECT_EQ(host_.timerSequence(), (std::vector<std::string>{"timer off", "timer on"}));
    EXPECT_EQ(host_.progress[2], 100);
    EXPECT_EQ(host_.progress[3], 100);
    // A wait of 1990 ms has about 199 passes, so 150 leaves some margin while still catching a bar
    // that moves in coarse steps.
    EXPECT_GT(host_.progressUpdates[2], 150);  // a pass every 10 ms
    ASSERT_EQ(host_.handOffs.size(), 1u);
    EXPECT_EQ(host_.handOffs[0].width, 1664);
    EXPECT_TRUE(host_.warnings.empty());

    // The buffer holds the decoded star field: not blank, not saturated.
    const auto* s = reinterpret_cast<const std::uint16_t*>(CaptureBuffer);
    // Only the samples of the finished frame are examined, 1664 * 1015 = 1,688,960 of them, since
    // the buffer behind them may hold other data.
    const std::size_t n = std::size_t{1664} * 1015;
    const auto [lo, hi] = std::minmax_element(s, s + n);
    EXPECT_LT(*lo, 5000);
    EXPECT_GT(*hi, 20000);
}

TEST_F(ExposureCycleTest, ZeroExposureSkipsTheWait) {
    choose("NVX37", 1);
    host_.inputs.exposureBar = 0;
    ASSERT_TRUE(dispatchExposure("NVX37", ExposureMode::Capture, host_));
    // With nothing to wait for, no pass of the wait updates the bar, and no percentage text
    // appears in the status sequence below.
    EXPECT_EQ(host_.progressUpdates[2], 2);  // 0 before the wait, 100 after it
    EXPECT_EQ(host_.progress[2], 100);
    EXPECT_EQ(host_.statusSequence(),
              (std::vector<std::string>{"Exposuring...", "Downloading..."}));
}

TEST_F(ExposureCycleTest, StopEndsTheWaitAndTheFrameStillArrives) {
    choose("NVX42", 1);
    host_.inputs.exposureBar = 60;
    host_.inputs.captureUnitSeconds = true;
    // STOP arrives as a window message 5.5 seconds in.
    static VirtualClock* clock = nullptr;
    // The pump lambda captures nothing, so it reaches the clock and the start time through
    // statics, which are set anew before the run.
    static std::uint64_t start = 0;
    clock = &clock_;
    start = startMs_ = clock_.nowMs();
    setMessagePump([] {
        // The pump runs again and again during the wait. The check for an earlier request keeps it
        // to a single STOP.
        if (clock->nowMs() - start >= 5500 && App.StopRequest == 0) requestStop();
    });
    ASSERT_TRUE(dispatchExposure("NVX42", ExposureMode::Capture, host_));
    // The pump has to be removed before the test ends, because its static pointer leads to the
    // fixture's clock.
    setMessagePump(nullptr);

    const Event* downloading = host_.first("status Downloading...");
    ASSERT_NE(downloading, nullptr);
    // The wait ends within two passes of the STOP at 5500 ms, although 59990 ms had been sent.
    EXPECT_LT(downloading->atMs - startMs_, 5520u);
    EXPECT_EQ(host_.handOffs.size(), 1u);
    EXPECT_EQ(host_.progress[2], 100);
    EXPECT_EQ(count(App.DeviceName, sim::SimEventKind::ForceStop), 1);
    // The camera ended the exposure at the stop and delivered that light; the
    // frame says so, beside the 59990 ms it was sent.
    EXPECT_EQ(sim::snapshot(App.DeviceName).exposureEndMs - startMs_, 5500u);
    const FrameValues& v = App.CaptureFrame.Values;
    EXPECT_EQ(v.FrameExposure, 59990u);
    EXPECT_EQ(v.FrameAskedMs, 60000u);
    ASSERT_TRUE(v.FrameStoppedMs);
    EXPECT_EQ(*v.FrameStoppedMs, 5500u);
    // After a stop the light gathered is the stopped time, so integrationMs gives 5500 and not the
    // 60000 asked for.
    EXPECT_EQ(v.integrationMs(), 5500u);
}

// The command line's Ctrl-C abandons the frame: the routine ends at its next
// wait, whichever it is in, tells the camera to stop, reads nothing out,
// hands nothing on and leaves the buffer's last frame.
TEST_F(ExposureCycleTest, AnAbandonedFrameEndsTheRoutineAtItsNextWait) {
    // One way to abandon a frame: the model and mode, the exposure and read-out settings that
    // shape its waits, and the moment of the abandonment.
    struct Case {
        const char* model;
        ExposureMode mode;
        int bin;
        int exposureBar;
        bool seconds;
        bool slowest;
        std::uint32_t busyHoldMs;
        std::uint64_t abandonAt;  // ms after the start
        const char* lastStatus;   // nullptr: the routine shows none
    };
    // Each row falls into a different wait. The first is 5.5 s into a 60 s exposure. The second is
    // past its 100 ms exposure and inside the 20 s of buffering. The third is past 1 s of exposure
    // and 7 s of read-out wait and is polling a busy camera. The last is 2.5 s into a 10 s Preview
    // exposure.
    const Case cases[] = {
        {"NVX42", ExposureMode::Capture, 1, 60, true, false, 0, 5500, "Expsuring...#%"},
        {"NVX45", ExposureMode::Capture, 1, 100, false, true, 0, 3000, "Buffering..."},
        {"NVX57", ExposureMode::Capture, 2, 1, true, false, 10'000, 9500, "Waiting Buffered"},
        {"NVX42", ExposureMode::Preview, 1, 10'000, false, false, 0, 2500, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.mode == ExposureMode::Preview ? " Preview" : ""));
        SetUp();
        choose(c.model, c.bin);
        sim::setBusyHoldMs(c.busyHoldMs);
        host_.inputs.exposureBar = c.exposureBar;
        host_.inputs.captureUnitSeconds = c.seconds;
        host_.inputs.slowestReadout = c.slowest;
        const std::uint64_t start = clock_.nowMs();
        // The host compares with the running clock, which carries on from case to case, so the
        // relative time of the row is turned into an absolute one.
        host_.abandonAtMs = start + c.abandonAt;
        ASSERT_TRUE(dispatchExposure(c.model, c.mode, host_));

        // Within a pass (10 ms) of the moment, with the camera told to stop.
        EXPECT_GE(clock_.nowMs() - start, c.abandonAt);
        EXPECT_LE(clock_.nowMs() - start, c.abandonAt + 10);
        EXPECT_EQ(count(App.DeviceName, sim::SimEventKind::ForceStop), 1);
        EXPECT_EQ(count(App.DeviceName, sim::SimEventKind::DownloadFinished), 0);
        EXPECT_TRUE(host_.handOffs.empty());
        EXPECT_TRUE(host_.warnings.empty());
        EXPECT_EQ(host_.first("status Downloading..."), nullptr);
        const std::vector<std::string> statuses = host_.statusSequence();
        // Preview shows no status texts, so there the list has to be empty. Elsewhere the last
        // text tells which wait was cut short.
        if (c.lastStatus == nullptr) {
            EXPECT_TRUE(statuses.empty());
        } else {
            EXPECT_EQ(statuses.empty() ? "" : statuses.back(), c.lastStatus);
        }
        const std::vector<std::string> timer = host_.timerSequence();
        // A routine may be abandoned before it touches the tick, but one that switched it off has
        // to switch it on again on this way out too.
        if (!timer.empty()) {
            EXPECT_EQ(timer.back(), "timer on");
        }
        const HeldFrame& held =
            c.mode == ExposureMode::Preview ? App.PreviewFrame : App.CaptureFrame;
        // The buffer is free again but holds no complete frame, because the fresh application
        // state had none and this run added none.
        EXPECT_EQ(held.State, BufferState::Holding);
        EXPECT_FALSE(held.Complete);
        host_.reset();
    }
}

TEST_F(ExposureCycleTest, Nvx45BuffersAfterTheExposure) {
    struct Case {
        int bin;
        bool highSpeed, slowest;
        std::uint32_t buffering;
    };
    // The two rows reach the 2000 ms and 20000 ms of the wait table through the read-out switches:
    // high speed gives the short wait, slowest the long one.
    for (const Case& c : {Case{2, true, false, 2000}, Case{1, false, true, 20000}}) {
        SetUp();
        choose("NVX45", c.bin);
        host_.inputs.exposureBar = 100;
        host_.inputs.highSpeedReadout = c.highSpeed;
        host_.inputs.slowestReadout = c.slowest;
        ASSERT_TRUE(dispatchExposure("NVX45", ExposureMode::Capture, host_));
        const Event* buffering = host_.first("status Buffering...");
        const Event* downloading = host_.first("status Downloading...");
        ASSERT_TRUE(buffering && downloading);
        // The gap between the two texts is the buffering time itself, apart from the exposure
        // before it. A wait that is cut short fails the first bound, and one that overshoots by 5
        // ms or more fails the second.
        EXPECT_GE(downloading->atMs - buffering->atMs, c.buffering);
        EXPECT_LT(downloading->atMs - buffering->atMs, c.buffering + 5);
        EXPECT_EQ(host_.statusSequence(),
                  (std::vector<std::string>{"Exposuring...", "Expsuring...#%", "Buffering...",
                                            "Downloading..."}));
        // The tick runs through the exposure and stops for the buffering.
        EXPECT_EQ(host_.timerSequence(), (std::vector<std::string>{"timer off", "timer on"}));
        host_.reset();
    }
}

TEST_F(ExposureCycleTest, Nvx57WaitsWhileTheCameraIsBusy) {
    choose("NVX57", 2);
    // The hold outlasts the planned read-out wait, so the routine has to ask the camera for its
    // state before it may download.
    sim::setBusyHoldMs(10'000);  // the camera keeps buffering well past the read-out wait
    host_.inputs.exposureBar = 1;
    host_.inputs.captureUnitSeconds = true;
    ASSERT_TRUE(dispatchExposure("NVX57", ExposureMode::Capture, host_));
    EXPECT_EQ(host_.statusSequence(),
              (std::vector<std::string>{"Exposure", "Exposure:#%", "CCD Reading...",
                                        "Waiting Buffered", "Downloading...", "Done"}));
    int polls = 0;
    // This counts the raw events, because statusSequence merges repeated texts and would show the
    // polling as a single entry.
    for (const Event& e : host_.events) polls += e.what == "status Waiting Buffered";
    EXPECT_GE(polls, 2);  // asked again once a second
    EXPECT_EQ(getCameraStatu(App.DeviceName), 0);
}

TEST_F(ExposureCycleTest, FamilyStatusVariations) {
    struct Case {
        const char* model;
        std::vector<std::string> statuses;
    };
    // VIS5P and NVXW4K show nothing but the progress of the exposure, while NVX64 adds a buffering
    // text before the download.
    const Case cases[] = {
        {"VIS5P", {"Expsuring...#%"}},
        {"NVXW4K", {"Expsuring...#%"}},
        {"NVX64", {"Exposuring...", "Expsuring...#%", "Buffering...", "Downloading..."}},
    };
    for (const Case& c : cases) {
        SetUp();
        host_.reset();
        choose(c.model, 1);
        host_.inputs.exposureBar = 300;
        ASSERT_TRUE(dispatchExposure(c.model, ExposureMode::Capture, host_));
        EXPECT_EQ(host_.statusSequence(), c.statuses) << c.model;
        EXPECT_EQ(host_.handOffs.size(), 1u) << c.model;
        // Of these models just NVXW4K asks for its overscan to be measured. The conversion to
        // std::string makes this a comparison of text and not of pointers.
        EXPECT_EQ(host_.handOffs[0].measuresOverscan, std::string(c.model) == "NVXW4K");
    }
}

TEST_F(ExposureCycleTest, TriggerAndShutterCalls) {
    // Asks for a trigger and a dark frame on two models. NVX66 passes both on to the camera, while
    // NVX42L must make neither call although the inputs are the same.
    choose("NVX66", 1);
    host_.trigger = true;
    host_.inputs.darkFrame = true;
    host_.inputs.exposureBar = 10;
    ASSERT_TRUE(dispatchExposure("NVX66", ExposureMode::Capture, host_));
    const auto s = sim::snapshot(App.DeviceName);
    EXPECT_TRUE(s.triggerEnabled);
    EXPECT_EQ(count(App.DeviceName, sim::SimEventKind::Shutter), 1);

    // The simulator is reset between the two halves, so the zero counts below speak for the second
    // camera alone.
    SetUp();
    choose("NVX42L", 1);  // neither call
    host_.trigger = true;
    host_.inputs.darkFrame = true;
    ASSERT_TRUE(dispatchExposure("NVX42L", ExposureMode::Capture, host_));
    EXPECT_EQ(count(App.DeviceName, sim::SimEventKind::TrigEnable), 0);
    EXPECT_EQ(count(App.DeviceName, sim::SimEventKind::Shutter), 0);
}

// --- Preview and Focus ------------------------------------------------------

TEST_F(ExposureCycleTest, PreviewShowsTheFrameAtItsSize) {
    choose("NVX42", 1);
    host_.inputs.exposureBar = 500;
    ASSERT_TRUE(dispatchExposure("NVX42", ExposureMode::Preview, host_));
    EXPECT_EQ(App.FrameWidth, 780);
    EXPECT_EQ(App.FrameHeight, 507);
    // Preview uses bars 0 and 1, and both have to end full even though no status text goes with
    // them.
    EXPECT_EQ(host_.progress[0], 100);
    EXPECT_EQ(host_.progress[1], 100);
    EXPECT_TRUE(host_.statusSequence().empty());
    EXPECT_EQ(host_.timerSequence(), (std::vector<std::string>{"timer off", "timer on"}));
    ASSERT_EQ(host_.handOffs.size(), 1u);
    EXPECT_EQ(host_.handOffs[0].mode, ExposureMode::Preview);
}

TEST_F(ExposureCycleTest, Nvx57PreviewReadsOnTheCallingThread) {
    choose("NVX57", 1);
    host_.inputs.exposureBar = 100;
    ASSERT_TRUE(dispatchExposure("NVX57", ExposureMode::Preview, host_));
    // This routine never switches the tick off, unlike the NVX42 Preview above, so the list starts
    // with "timer on".
    EXPECT_EQ(host_.timerSequence(), (std::vector<std::string>{"timer on"}));
    ASSERT_EQ(host_.handOffs.size(), 1u);
    EXPECT_EQ(host_.handOffs[0].width, 1024);
    EXPECT_EQ(host_.handOffs[0].height, 680);
}

TEST_F(ExposureCycleTest, BufferingFamiliesEndTheBusyStateThemselves) {
    choose("NVX64", 1);
    // Set to 1 beforehand, so the 0 afterwards can only come from the routine.
    App.ExposureBusy = 1;
    host_.inputs.exposureBar = 100;
    ASSERT_TRUE(dispatchExposure("NVX64", ExposureMode::Preview, host_));
    EXPECT_EQ(App.ExposureBusy, 0);
    // The tick ran through the exposure wait.
    const Event* off = host_.first("timer off");
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(host_.progress[0], 100);
}

TEST_F(ExposureCycleTest, FocusDownloadsAtOnceWithoutProgress) {
    choose("NVX42", 1);
    App.FocusCenterY = 300;
    host_.inputs.exposureBar = 100;
    // A stop request left from before must not keep Focus from running. The NVX42 routine clears
    // it, as checked below.
    App.StopRequest = 1;
    ASSERT_TRUE(dispatchExposure("NVX42", ExposureMode::Focus, host_));
    EXPECT_EQ(App.FrameWidth, 3112);
    EXPECT_EQ(App.FrameHeight, 200);
    EXPECT_EQ(App.StopRequest, 0);
    // Focus leaves all four bars alone, so a host must not rely on progress calls to learn that a
    // frame has arrived; the hand-off tells it.
    for (int updates : host_.progressUpdates) EXPECT_EQ(updates, 0);
    ASSERT_EQ(host_.handOffs.size(), 1u);
    EXPECT_EQ(host_.handOffs[0].focusRender, FocusRender::StripBayer);
    EXPECT_TRUE(host_.statusSequence().empty());

    SetUp();
    host_.reset();
    choose("NVX34", 1);
    App.StopRequest = 1;
    ASSERT_TRUE(dispatchExposure("NVX34", ExposureMode::Focus, host_));
    EXPECT_EQ(App.StopRequest, 1);  // this routine leaves it
    EXPECT_EQ(host_.handOffs.at(0).focusRender, FocusRender::Rows);
}

// NVX68 is in the model table but has no Preview routine, and NVX000 is in no table. Both return
// false before anything is shown, so the caller can tell that no routine ran and nothing needs to
// be undone.
TEST_F(ExposureCycleTest, ModelsWithoutARoutineRunNothing) {
    choose("NVX68", 1);
    EXPECT_FALSE(dispatchExposure("NVX68", ExposureMode::Preview, host_));
    EXPECT_FALSE(dispatchExposure("NVX000", ExposureMode::Capture, host_));
    EXPECT_TRUE(host_.events.empty());
}

// --- The frame each buffer holds -------------------------------------------

// Every routine notes its frame's values, also those that once noted none.
TEST_F(ExposureCycleTest, EveryRoutineNotesItsFrameValues) {
    // buffer names the place where the mode leaves its frame; width and height are those of the
    // finished frame.
    struct Case {
        const char* model;
        ExposureMode mode;
        FrameBufferId buffer;
        int width, height;
    };
    const Case cases[] = {
        {"NVXW4K", ExposureMode::Capture, FrameBufferId::Capture, 2088, 64},
        {"VIS5P", ExposureMode::Preview, FrameBufferId::Preview, 720, 525},
        {"NVX57", ExposureMode::Preview, FrameBufferId::Preview, 1024, 680},
        {"NVX79", ExposureMode::Preview, FrameBufferId::Preview, 868, 682},
        {"NVX34", ExposureMode::Focus, FrameBufferId::Focus, 800, 596},
        {"NVX73", ExposureMode::Focus, FrameBufferId::Focus, 3584, 200},
        {"NVX42", ExposureMode::Focus, FrameBufferId::Focus, 3112, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        SetUp();
        choose(c.model, 1);
        App.CcdTemperature = 0.0;
        // Values that differ from each other make a mix-up of gain and offset visible.
        host_.inputs.gainBar = 33;
        host_.inputs.offsetBar = 99;
        host_.inputs.exposureBar = 120;
        ASSERT_TRUE(dispatchExposure(c.model, c.mode, host_));
        const HeldFrame& held = heldFrame(c.buffer);
        EXPECT_TRUE(held.Complete);
        EXPECT_EQ(held.Width, c.width);
        EXPECT_EQ(held.Height, c.height);
        EXPECT_EQ(held.Values.FrameModel, c.model);
        EXPECT_EQ(held.Values.FrameGain, 33);
        EXPECT_EQ(held.Values.FrameOffset, 99);
        EXPECT_EQ(held.Values.FrameAskedMs, 120u);
        EXPECT_TRUE(shaped(held.Values.FrameDate, "dddd-dd-dd")) << held.Values.FrameDate;
        EXPECT_GT(held.Values.FrameStartUtcMs, 0);
        // The binning is noted for Capture alone. Preview and Focus note 0, although BinMode was
        // set to 1 for them as well.
        EXPECT_EQ(held.Values.FrameBin, c.mode == ExposureMode::Capture ? 1 : 0);
    }
}

// Between the send and the hand-off the buffer's record still describes the
// last complete frame; the worker's writing is marked; the new frame's size,
// area and values arrive together with its samples.
TEST_F(ExposureCycleTest, TheFrameIsCommittedAtTheHandOff) {
    // The first run leaves a frame with known marks in the buffer: 832 wide, gain 10, image area
    // 760 wide. The second run is then watched for how long these marks stay.
    choose("NVX42", 4);
    host_.inputs.gainBar = 10;
    host_.inputs.exposureBar = 300;
    ASSERT_TRUE(dispatchExposure("NVX42", ExposureMode::Capture, host_));
    ASSERT_EQ(App.FrameWidth, 832);

    struct Seen {
        bool exposingWithTheOldFrame = false;
        bool downloadingWithoutAFrame = false;
        bool anythingElse = false;
    };
    static Seen seen;
    seen = {};
    // Each call of the pump has to find one of two states: still exposing with the old frame
    // complete, or downloading with the old values in place but the frame marked as not complete.
    // A new width beside an old gain would set anythingElse.
    setMessagePump([] {
        const HeldFrame& held = App.CaptureFrame;
        const bool old = App.FrameWidth == 832 && held.Width == 832 &&
                         held.Values.FrameGain == 10 && App.FrameAreaWidth == 760;
        if (held.State == BufferState::Exposing && held.Complete && old)
            seen.exposingWithTheOldFrame = true;
        else if (held.State == BufferState::Downloading && !held.Complete && old)
            seen.downloadingWithoutAFrame = true;
        else
            seen.anythingElse = true;
    });
    // Binning and gain both change, so none of the marks of the old frame can pass for the new
    // one.
    App.BinMode = 2;
    host_.inputs.gainBar = 20;
    ASSERT_TRUE(dispatchExposure("NVX42", ExposureMode::Capture, host_));
    // The pump is removed before the results are checked, as the new frame's values would now
    // count as anything else.
    setMessagePump(nullptr);
    EXPECT_TRUE(seen.exposingWithTheOldFrame);
    EXPECT_TRUE(seen.downloadingWithoutAFrame);
    EXPECT_FALSE(seen.anythingElse);
    const HeldFrame& held = App.CaptureFrame;
    EXPECT_EQ(held.State, BufferState::Holding);
    EXPECT_TRUE(held.Complete);
    EXPECT_EQ(App.FrameWidth, 1664);
    EXPECT_EQ(held.Width, 1664);
    EXPECT_EQ(held.AreaWidth, 1520);
    EXPECT_EQ(App.FrameAreaWidth, 1520);
    EXPECT_EQ(held.Values.FrameGain, 20);
    EXPECT_EQ(held.Values.FrameBin, 2);
}

// A run that ends before its hand-off: untouched by a refused download, the
// buffer still holds its frame; written over by one that failed later, it
// holds none. Either way it is no longer busy.
TEST_F(ExposureCycleTest, ARunThatEndsWithoutAHandOff) {
    // The record is filled in by hand, so the test can use BufferRun without a camera.
    HeldFrame& held = App.PreviewFrame;
    held.Complete = true;
    held.Width = 7;
    {
        // The run works through its scope: creating it marks the buffer as Exposing, and leaving
        // the block without a hand-off puts it back to Holding.
        BufferRun run(FrameBufferId::Preview);
        EXPECT_EQ(held.State, BufferState::Exposing);
    }
    EXPECT_EQ(held.State, BufferState::Holding);
    EXPECT_TRUE(held.Complete);
    {
        BufferRun run(FrameBufferId::Preview);
        // From here on the old samples count as overwritten. Complete is cleared and not restored
        // when the run ends, because the old frame is gone.
        run.downloading();
        EXPECT_EQ(held.State, BufferState::Downloading);
    }
    EXPECT_EQ(held.State, BufferState::Holding);
    EXPECT_FALSE(held.Complete);
    // The old width stays in the record, so code that reads the buffer has to look at Complete and
    // not at the size.
    EXPECT_EQ(held.Width, 7);
    EXPECT_EQ(App.FrameWidth, 1000);  // nothing committed
}

// Checks that a fine tone without a value stops just the routines that read it, and does so before
// the camera has been told anything.
TEST_F(ExposureCycleTest, AFineToneThatIsNotANumberStopsBeforeTheSend) {
    struct Case {
        const char* model;
        bool reads;  // the routine reads the fine tone
    };
    // NVX42 is the counter-check: it does not read the fine tone, so the same missing value must
    // not hinder its frame.
    for (const Case c : {Case{"NVX45", true}, Case{"NVX57", true}, Case{"NVX42", false}}) {
        SCOPED_TRACE(c.model);
        SetUp();
        choose(c.model, 1);
        host_.inputs.exposureBar = 10;
        host_.inputs.fineTone = std::nullopt;
        // The dispatch returns true even where the run stops early. It reports that a routine
        // exists and was run, not that a frame came out of it.
        ASSERT_TRUE(dispatchExposure(c.model, ExposureMode::Capture, host_));
        // Both kinds of send are added, so the check holds whichever of the two a family uses.
        const int sends = count(App.DeviceName, sim::SimEventKind::SendRegisterOld) +
                          count(App.DeviceName, sim::SimEventKind::SendRegisterNew);
        EXPECT_EQ(sends, c.reads ? 0 : 1);
        EXPECT_EQ(count(App.DeviceName, sim::SimEventKind::BeginVideo), c.reads ? 0 : 1);
        EXPECT_EQ(host_.handOffs.size(), c.reads ? 0u : 1u);
        // A run that stopped early must also release the buffer, or it would stay marked as busy.
        EXPECT_EQ(App.CaptureFrame.State, BufferState::Holding);
        if (c.reads) {
            EXPECT_EQ(host_.warnings, (std::vector<std::string>{kFineToneNotANumber}));
        } else {
            EXPECT_TRUE(host_.warnings.empty());
        }
        host_.reset();
    }
}

// The image area a Capture frame keeps: the model's own for the bin, or the
// whole frame for a model that gives none, whatever an earlier model left.
TEST_F(ExposureCycleTest, AModelWithoutAnImageAreaIsAllImage) {
    struct Case {
        std::vector<const char*> models;  // chosen in turn; the last one captures
        int bin;
        int x, y, width, height;
    };
    // The first two rows expect the same whole frame, once with nothing chosen before and once
    // after NVX42, whose area of 760 x 504 must not be left over. The third shows that NVX42 sets
    // its own area even after a model that has none.
    const Case cases[] = {
        {{"NVX66"}, 4, 0, 0, 1036, 1032},
        {{"NVX42", "NVX66"}, 4, 0, 0, 1036, 1032},
        {{"NVX66", "NVX42"}, 4, 9, 0, 760, 504},
    };
    for (const Case& c : cases) {
        SetUp();
        // The models are chosen one after the other without a reset in between, so anything the
        // earlier one left in App is still there when the last one captures.
        for (const char* model : c.models) choose(model, c.bin);
        const char* last = c.models.back();
        SCOPED_TRACE(last);
        host_.inputs.exposureBar = 10;
        ASSERT_TRUE(dispatchExposure(last, ExposureMode::Capture, host_));
        const HeldFrame& held = App.CaptureFrame;
        EXPECT_EQ(cv_rect(held), (std::array<int, 4>{c.x, c.y, c.width, c.height}));
        EXPECT_EQ(App.FrameAreaWidth, c.width);
        EXPECT_EQ(App.FrameAreaHeight, c.height);
    }
}

// Each buffer keeps its own frame's dark flag and values.
TEST_F(ExposureCycleTest, EachBufferKeepsItsOwnFrameValues) {
    // Takes a dark Capture with gain 5 and then a normal Preview with gain 40, so each record
    // differs from the other in both values.
    choose("NVX66", 4);
    host_.inputs.darkFrame = true;
    host_.inputs.gainBar = 5;
    host_.inputs.exposureBar = 10;
    ASSERT_TRUE(dispatchExposure("NVX66", ExposureMode::Capture, host_));
    host_.inputs.darkFrame = false;
    host_.inputs.gainBar = 40;
    ASSERT_TRUE(dispatchExposure("NVX66", ExposureMode::Preview, host_));
    EXPECT_TRUE(App.CaptureFrame.Values.FrameDark);
    EXPECT_EQ(App.CaptureFrame.Values.FrameGain, 5);
    EXPECT_FALSE(App.PreviewFrame.Values.FrameDark);
    EXPECT_EQ(App.PreviewFrame.Values.FrameGain, 40);
    // App.Register is shared and filled again for each run, so it describes the last record sent.
    // The values of a held frame have to be read from that frame's own record.
    EXPECT_EQ(App.Register.DarkFrame, 0);  // the record has moved on
}

}  // namespace
}  // namespace vesto
