// The live loops against the simulated cameras on the virtual clock. The
// "user" acts from the message pump, as clicks and bar moves arrive during
// a wait: a second click clears the loop's flag, a bar move sets
// LiveSettingsChanged. The host writes down what the loop shows, with times.
#include "acquisition/live_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "acquisition/exposure_dispatch.h"
#include "acquisition/live_rows.h"
#include "app/app_state.h"
#include "app/model_selection.h"
#include "app/model_table.h"
#include "driver/camera_driver.h"
#include "platform/clock.h"
#include "sim/simulator.h"

namespace vesto {
namespace {

// What the user does between two window messages.
std::function<void()> onPump;
void userPump() {
    if (onPump) onPump();
}

class LiveRecorder final : public LiveHost {
public:
    explicit LiveRecorder(Clock& clock) : clock_(clock) {}

    RegisterInputs inputs;
    std::vector<std::pair<std::string, std::uint64_t>> events;  // what, when
    std::vector<FrameHandOff> frames;
    std::vector<std::uint64_t> frameTimes;
    int overscans = 0;
    int previewTimeUpdates = 0;
    std::vector<std::string> warnings;

    RegisterInputs registerInputs(ExposureMode) override { return inputs; }
    bool triggerTicked() override { return false; }
    void setTimer1(bool on) override { events.emplace_back(on ? "timer on" : "timer off", now()); }
    void setStatus(const std::string& text) override {
        events.emplace_back("status " + text, now());
    }
    void setProgress(ProgressBarId bar, int) override {
        if (bar == ProgressBarId::PreviewTime) ++previewTimeUpdates;
    }
    void handOff(const FrameHandOff& frame) override {
        frames.push_back(frame);
        frameTimes.push_back(now());
        events.emplace_back("frame", now());
    }
    void warn(const std::string& message) override { warnings.push_back(message); }
    void measureOverscan(ExposureMode mode) override {
        ++overscans;
        events.emplace_back(mode == ExposureMode::Preview ? "overscan preview" : "overscan focus",
                            now());
    }

    void clear() {
        inputs = {};
        events.clear();
        frames.clear();
        frameTimes.clear();
        overscans = previewTimeUpdates = 0;
        warnings.clear();
    }

    std::vector<std::string> sequence(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& [what, at] : events)
            if (what.rfind(prefix, 0) == 0) out.push_back(what);
        return out;
    }

private:
    std::uint64_t now() const { return clock_.nowMs(); }
    Clock& clock_;
};

std::vector<double> eventValues(const char* device, sim::SimEventKind kind) {
    std::vector<double> values;
    for (const sim::SimEvent& e : sim::eventLog(device))
        if (e.kind == kind) values.push_back(e.value);
    return values;
}

int sends(const char* device) {
    return static_cast<int>(eventValues(device, sim::SimEventKind::SendRegisterOld).size() +
                            eventValues(device, sim::SimEventKind::SendRegisterNew).size());
}

// The virtual clock, counting how the calling thread (the loop's) waits:
// 10 ms sleeps or passes that only spin. The download worker's sleeps are
// not counted.
class CountingClock final : public Clock {
public:
    explicit CountingClock(VirtualClock& inner) : inner_(inner) {}
    std::uint64_t nowMs() override { return inner_.nowMs(); }
    void sleepMs(std::uint32_t ms) override {
        if (std::this_thread::get_id() == caller_ && ms == 10) ++callerSleeps;
        inner_.sleepMs(ms);
    }
    void spinPass() override {
        if (std::this_thread::get_id() == caller_) ++callerSpins;
        inner_.spinPass();
    }
    int callerSleeps = 0;
    int callerSpins = 0;

private:
    VirtualClock& inner_;
    std::thread::id caller_ = std::this_thread::get_id();
};

class LiveLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        setSystemClock(&clock_);
        setMessagePump(userPump);
        onPump = nullptr;
        host_.clear();
        resetAppState();
        sim::resetSimulator();
        sim::setConnectedCameras("all");
        sim::setTransferRateMBps(200.0);
    }
    void TearDown() override {
        onPump = nullptr;
        setMessagePump(nullptr);
        sim::resetSimulator();
        setSystemClock(nullptr);
    }

    void choose(const char* modelName) {
        const ModelEntry* model = findModelByName(modelName);
        ASSERT_NE(model, nullptr) << modelName;
        setSelectedModel(*model, App);
        updateCameraCodeFlag(*model, App);
        ASSERT_EQ(openCamera(App.DeviceName), 1);
    }

    // Stops the loop (the second click) once `frames` frames have been shown
    // and the next one is under way.
    void stopDuringFrame(std::size_t frames, std::uint8_t& flag) {
        onPump = [this, frames, &flag] {
            if (host_.frames.size() == frames) flag = 0;
        };
    }

    VirtualClock clock_;
    LiveRecorder host_{clock_};
};

TEST_F(LiveLoopTest, SecondClickEndsTheLoopAfterTheCurrentFrame) {
    choose("NVX42");
    host_.inputs.exposureBar = 100;
    App.LivePreviewOn = 1;
    stopDuringFrame(2, App.LivePreviewOn);
    ASSERT_TRUE(dispatchLive("NVX42", ExposureMode::LivePreview, host_));

    // The click came during the third frame, which still completed.
    ASSERT_EQ(host_.frames.size(), 3u);
    EXPECT_EQ(host_.overscans, 3);
    EXPECT_EQ(eventValues(App.DeviceName, sim::SimEventKind::BeginVideo).size(), 3u);
    EXPECT_EQ(eventValues(App.DeviceName, sim::SimEventKind::DownloadFinished).size(), 3u);
    EXPECT_EQ(sends(App.DeviceName), 1);  // nothing moved: the record went once
    for (const FrameHandOff& f : host_.frames) {
        EXPECT_EQ(f.mode, ExposureMode::Preview);
        EXPECT_EQ(f.width, 780);
        EXPECT_EQ(f.height, 507);
    }
    // Each frame: the tick off for the exposure and the download, on after it.
    EXPECT_EQ(host_.sequence("timer"),
              (std::vector<std::string>{"timer off", "timer on", "timer off", "timer on",
                                        "timer off", "timer on"}));
    // Frames follow each other at the exposure plus the download.
    EXPECT_GE(host_.frameTimes[1] - host_.frameTimes[0], 100u);
    // The frame held at the end is the last one, with its own values.
    const HeldFrame& held = heldFrame(FrameBufferId::Preview);
    EXPECT_TRUE(held.Complete);
    EXPECT_EQ(held.Width, 780);
    EXPECT_EQ(held.Height, 507);
    EXPECT_EQ(held.Values.FrameExposure, 100u);
    EXPECT_EQ(held.Values.FrameAskedMs, 100u);
    EXPECT_FALSE(held.Values.FrameTime.empty());
}

TEST_F(LiveLoopTest, ChangedExposureTakesEffectOnTheNextFrame) {
    choose("NVX42");
    host_.inputs.exposureBar = 100;
    host_.inputs.gainBar = 10;
    App.LivePreviewOn = 1;
    // During the second frame the bars move three times; the last wins.
    onPump = [this] {
        if (host_.frames.size() == 1) {
            host_.inputs.exposureBar += 100;
            if (host_.inputs.exposureBar > 300) host_.inputs.exposureBar = 300;
            host_.inputs.gainBar = 300 + host_.inputs.exposureBar;  // low 8 bits are sent
            App.LiveSettingsChanged = 1;
        }
        if (host_.frames.size() == 4) App.LivePreviewOn = 0;
    };
    ASSERT_TRUE(dispatchLive("NVX42", ExposureMode::LivePreview, host_));

    ASSERT_EQ(host_.frames.size(), 5u);
    // The frame during which the bars moved still ran at 100 ms.
    EXPECT_EQ(eventValues(App.DeviceName, sim::SimEventKind::BeginVideo),
              (std::vector<double>{100, 100, 300, 300, 300}));
    EXPECT_EQ(sends(App.DeviceName), 2);  // once at the start, once after the second frame
    const sim::CameraSnapshot camera = sim::snapshot(App.DeviceName);
    EXPECT_EQ(camera.record.Gain, (300 + 300) & 0xFF);
    EXPECT_EQ(camera.record.ExposureTime, 300u);
    EXPECT_EQ(camera.record.ShortExposure, 0);  // live exposures are sent untrimmed
    EXPECT_EQ(camera.record.Byte30, 100);       // the rest of the record as it was
    EXPECT_EQ(App.LiveSettingsChanged, 0);
    EXPECT_GE(host_.frameTimes[3] - host_.frameTimes[2], 300u);
}

TEST_F(LiveLoopTest, LiveFocusSendsTheLiveRowAndRendersTheStrip) {
    choose("NVX42L");
    App.FocusCenterY = 20;  // 2 x 20 < 100: the strip starts at the top
    App.StopRequest = 1;
    host_.inputs.exposureBar = 50;
    App.LiveFocusOn = 1;
    stopDuringFrame(1, App.LiveFocusOn);
    ASSERT_TRUE(dispatchLive("NVX42L", ExposureMode::LiveFocus, host_));

    ASSERT_EQ(host_.frames.size(), 2u);
    EXPECT_EQ(host_.frames[0].mode, ExposureMode::Focus);
    EXPECT_EQ(host_.frames[0].width, 1664);
    EXPECT_EQ(host_.frames[0].height, 200);
    EXPECT_EQ(host_.frames[0].focusRender, FocusRender::Strip);
    const sim::CameraSnapshot camera = sim::snapshot(App.DeviceName);
    EXPECT_EQ(camera.record.SkipTop, 0);
    EXPECT_EQ(camera.record.SkipBottom, 1005);  // the Live Focus window's L
    EXPECT_EQ(camera.record.Flag18, 1);
    EXPECT_EQ(camera.record.Flag23, 0);
    EXPECT_EQ(App.StopRequest, 0);
    EXPECT_EQ(host_.previewTimeUpdates, 0);  // no exposure wait, no progress
    EXPECT_EQ(host_.sequence("overscan"),
              (std::vector<std::string>{"overscan focus", "overscan focus"}));
}

TEST_F(LiveLoopTest, ModelsWithoutALiveRoutineRunNothing) {
    struct Case {
        const char* model;
        ExposureMode mode;
    };
    for (const Case& c :
         {Case{"NVX73", ExposureMode::LiveFocus}, Case{"NVX31E", ExposureMode::LiveFocus},
          Case{"NVX68", ExposureMode::LivePreview}, Case{"NVXW4K", ExposureMode::LiveFocus},
          Case{"NVX000", ExposureMode::LivePreview}}) {
        SetUp();
        if (isKnownModel(c.model)) choose(c.model);
        App.LivePreviewOn = App.LiveFocusOn = 1;
        EXPECT_FALSE(dispatchLive(c.model, c.mode, host_)) << c.model;
        EXPECT_TRUE(host_.events.empty()) << c.model;
        if (App.DeviceName) {
            EXPECT_EQ(sends(App.DeviceName), 0) << c.model;
        }
    }
}

// Live Preview takes the Preview button's names; Live Focus has its own
// list, without the NVX31E and the NVX73.
TEST(LiveDispatch, NamesAndFamilies) {
    for (std::string_view name : knownModelNames()) {
        for (ExposureMode mode : {ExposureMode::LivePreview, ExposureMode::LiveFocus}) {
            const auto family = dispatchFamily(name, mode);
            const auto expected = familyForModel(name, mode);
            EXPECT_EQ(family.has_value(), expected.has_value()) << name << modeSuffix(mode);
            if (family && expected) {
                EXPECT_EQ(*family, *expected) << name;
            }
        }
    }
    EXPECT_EQ(dispatchFamily("NVX31E", ExposureMode::LivePreview), CameraFamily::VIS5P);
    EXPECT_FALSE(dispatchFamily("NVX31E", ExposureMode::LiveFocus));
    EXPECT_FALSE(dispatchFamily("NVX73", ExposureMode::LiveFocus));
    EXPECT_EQ(dispatchFamily("NVX73", ExposureMode::LivePreview), CameraFamily::NVX73);
    EXPECT_EQ(dispatchFamily("KR770", ExposureMode::LiveFocus), CameraFamily::NVX78);
    EXPECT_EQ(dispatchTable(ExposureMode::LiveFocus).front().modelName, "NVX31");
    EXPECT_EQ(dispatchTable(ExposureMode::LiveFocus).back().modelName, "NVX31PRO");
    // The cameras that read out without decoding show their frames as downloaded.
    for (CameraFamily f :
         {CameraFamily::NVX45, CameraFamily::NVX57, CameraFamily::NVX64, CameraFamily::NVX66}) {
        EXPECT_TRUE(livePreviewRow(f).timerOffAfterWait) << familyName(f);
        EXPECT_EQ(findPreviewRow(f)->decode, DecodeOp::None) << familyName(f);
    }
}

TEST_F(LiveLoopTest, Nvx34PreviewStartsItsClockOnce) {
    choose("NVX34");
    host_.inputs.exposureBar = 200;
    App.LiveSettingsChanged = 1;  // left from before: this routine does not clear it
    App.LivePreviewOn = 1;
    stopDuringFrame(2, App.LivePreviewOn);
    ASSERT_TRUE(dispatchLive("NVX34", ExposureMode::LivePreview, host_));

    ASSERT_EQ(host_.frames.size(), 3u);
    // The tick goes off once before the loop and on once after it.
    EXPECT_EQ(host_.sequence("timer"), (std::vector<std::string>{"timer off", "timer on"}));
    // One overscan measurement, after the loop.
    EXPECT_EQ(host_.sequence("overscan"), (std::vector<std::string>{"overscan preview"}));
    EXPECT_EQ(host_.events.back().first, "overscan preview");
    // The old flag made the first frame resend the record.
    EXPECT_EQ(sends(App.DeviceName), 2);
    // Only the first frame waited for its exposure on this side: later ones
    // start the download right after beginVideo (the camera itself still
    // delivers after its exposure).
    const int firstFrameUpdates = 200 / 10;
    EXPECT_GE(host_.previewTimeUpdates, firstFrameUpdates);
    EXPECT_LT(host_.previewTimeUpdates, firstFrameUpdates + 3 * 3);
}

TEST_F(LiveLoopTest, BufferingFamiliesKeepTheTickThroughTheExposure) {
    choose("NVX64");
    host_.inputs.exposureBar = 300;
    App.LivePreviewOn = 1;
    stopDuringFrame(1, App.LivePreviewOn);
    const std::uint64_t start = clock_.nowMs();
    ASSERT_TRUE(dispatchLive("NVX64", ExposureMode::LivePreview, host_));
    ASSERT_EQ(host_.frames.size(), 2u);
    // The first "timer off" comes after the 300 ms exposure, not before it.
    const auto off = std::find_if(host_.events.begin(), host_.events.end(),
                                  [](const auto& e) { return e.first == "timer off"; });
    ASSERT_NE(off, host_.events.end());
    EXPECT_GE(off->second - start, 300u);
    EXPECT_EQ(host_.frames[0].width, 784);
}

TEST_F(LiveLoopTest, FocusFamilyVariations) {
    struct Case {
        const char* model;
        bool clearsStop;
        bool sleeps;  // the download wait sleeps 10 ms a pass
    };
    const Case cases[] = {{"NVX53", true, false}, {"NVX59", true, true}, {"NVX34", false, true}};
    for (const Case& c : cases) {
        SetUp();
        CountingClock counting(clock_);
        setSystemClock(&counting);
        sim::setTransferRateMBps(1.0);  // a download of a few hundred ms
        choose(c.model);
        App.StopRequest = 1;
        App.LiveFocusOn = 1;
        stopDuringFrame(0, App.LiveFocusOn);  // one frame
        ASSERT_TRUE(dispatchLive(c.model, ExposureMode::LiveFocus, host_)) << c.model;
        setSystemClock(&clock_);
        ASSERT_EQ(host_.frames.size(), 1u) << c.model;
        EXPECT_EQ(App.StopRequest, c.clearsStop ? 0 : 1) << c.model;
        if (c.sleeps) {
            EXPECT_GT(counting.callerSleeps, 0) << c.model;
            EXPECT_EQ(counting.callerSpins, 0) << c.model;
        } else {
            EXPECT_EQ(counting.callerSleeps, 0) << c.model;
            EXPECT_GT(counting.callerSpins, 0) << c.model;
        }
    }
}

}  // namespace
}  // namespace vesto
