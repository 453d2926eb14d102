#pragma once
// A capture plan without windows: the plan run (plan_run.h) hosted on the
// application state, the exposure engine and the FITS writer, with a journal
// that lets an interrupted plan go on where it stopped. vesto-cli plan runs
// it; so do the tests and the benchmark, on the virtual clock.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "acquisition/exposure_cycle.h"
#include "app/model_table.h"
#include "automation/filter_wheel.h"
#include "automation/headless_camera.h"
#include "automation/plan_journal.h"
#include "automation/plan_run.h"
#include "files/frame_save.h"

namespace vesto {

// The Capture panel's exposure bar.
inline constexpr int kCaptureBarMinimum = 0;
inline constexpr int kCaptureBarMaximum = 3600;

// The bins the model offers.
OfferedBins offeredBinsOf(const ModelEntry& model);

struct HeadlessPlanSettings {
    int gain = 0;
    int offset = 130;
    bool dark = false;       // "Capture DarkFrame"
    bool highSpeed = false;  // "High Readout Speed"
    HeldFrameSave save;
    std::string journalPath;  // empty: no journal
};

// What a headless run reports as it goes.
struct HeadlessPlanEvents {
    std::function<void(const std::string&)> progress;  // panel 1's text, each frame
    std::function<void(const std::string&)> saved;     // the path of a frame written
    std::function<void(const std::string&)> warning;   // a failure the user must see
    std::function<void(int percent)> exposurePercent;  // the exposure wait, 0-100
};

class HeadlessPlanHost final : public PlanHost, public ExposureHost, public WheelHost {
public:
    HeadlessPlanHost(const ModelEntry& model, HeadlessPlanSettings settings,
                     HeadlessPlanEvents events = {});
    // Any camera: a model or one behind an INDI server.
    HeadlessPlanHost(HeadlessCamera& camera, HeadlessPlanSettings settings,
                     HeadlessPlanEvents events = {});

    // Ends the plan after the frame in hand (Ctrl-C); the running exposure
    // is stopped as STOP does.
    void forceStop();
    PlanJournal& journal() { return journal_; }
    long long framesTaken() const { return framesTaken_; }
    bool writeFailed() const { return writeFailed_; }
    // Why the plan was ended: a frame or a wheel move the camera could not
    // make (its connection lost, the device gone). Empty when none failed.
    const std::string& failure() const { return failure_; }

    // PlanHost
    std::string planStatus() override { return status_; }
    void setPlanStatus(const std::string& status) override { status_ = status; }
    void openCapturePanel() override {}
    void setStartEnabled(bool) override {}
    void setModePanelsEnabled(bool) override {}
    void copyHighSpeed() override { inputs_.highSpeedReadout = settings_.highSpeed; }
    void colourLine(int, LineState) override {}
    void moveWheelAndWait(std::uint8_t slot) override;
    void setBinning(int bin) override;
    void setExposure(const std::string& unit, int position) override;
    int exposurePosition() override { return inputs_.exposureBar; }
    std::string exposureUnit() override { return inputs_.captureUnitSeconds ? "s" : "ms"; }
    void showProgress(const std::string& text) override;
    void showFreeSpace(const std::string&) override {}
    std::uint64_t freeBytes() override;
    void pressCapture() override;
    std::string writeFrame(const std::string& name, long long ordinal) override;
    void tone(int, int) override {}

    // ExposureHost
    RegisterInputs registerInputs(ExposureMode) override { return inputs_; }
    bool triggerTicked() override { return false; }
    void setTimer1(bool) override {}
    void setStatus(const std::string& text) override;
    void setProgress(ProgressBarId bar, int percent) override;
    void handOff(const FrameHandOff&) override { ++framesTaken_; }
    void warn(const std::string& message) override;

    // WheelHost: the wait shows nothing.
    void showWheelWait(const char*) override {}
    void setWheelProgress(int) override {}
    void closeWheelWait() override {}
    void tickWheelItem(int) override {}

private:
    HeadlessPlanHost(std::unique_ptr<HeadlessCamera> own, HeadlessCamera* camera,
                     HeadlessPlanSettings settings, HeadlessPlanEvents events);
    // The plan ends where the camera failed; the journal stays for --resume.
    void fail(const std::string& message);

    std::unique_ptr<HeadlessCamera> ownCamera_;
    HeadlessCamera& camera_;
    HeadlessPlanSettings settings_;
    HeadlessPlanEvents events_;
    RegisterInputs inputs_;
    PlanJournal journal_;
    std::string status_;
    long long framesTaken_ = 0;
    bool writeFailed_ = false;
    bool framed_ = false;  // the last Capture pressed handed a frame off
    std::string failure_;
};

// The free bytes of the working directory's drive (0 when it cannot be asked).
std::uint64_t workingDriveFreeBytes();

}  // namespace vesto
