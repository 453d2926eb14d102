#pragma once
// Running a capture plan: for every pass over the script and every used
// line, move the filter wheel, set binning and exposure on the Capture panel,
// take the line's frames with the Capture button, save each as FITS under a
// name built from the line, and pause after each frame. The plan status
// ("Begin", "Capture...", "ForceSTOP", "Done") is the planner's status text;
// a Force STOP ends the plan after the frame in hand.
//
// The engine runs where the supervisor tick runs it (the window's GUI thread,
// or the command line's main thread) and reaches the windows, the camera and
// the disk only through a PlanHost. Its pause and the frames' waits go
// through the process clock, so a night's plan runs in milliseconds on the
// virtual clock.
#include <cstdint>
#include <string>

#include "automation/plan_table.h"
#include "automation/supervisor_tick.h"

namespace vesto {

inline constexpr const char* kPlanCapturing = "Capture...";
inline constexpr const char* kPlanDone = "Done";
inline constexpr int kPlanToneHz = 4000;
inline constexpr int kPlanToneMs = 3000;

enum class LineState : std::uint8_t { Running, Done };

// What the run asks of the windows, the camera and the disk.
class PlanHost {
public:
    virtual ~PlanHost() = default;
    virtual std::string planStatus() = 0;
    virtual void setPlanStatus(const std::string& status) = 0;
    // Closes Preview and Focus and opens Capture.
    virtual void openCapturePanel() = 0;
    virtual void setStartEnabled(bool enabled) = 0;
    // The main window's three mode panels.
    virtual void setModePanelsEnabled(bool enabled) = 0;
    // "High Speed Readout" takes the planner's "High Readout Speed".
    virtual void copyHighSpeed() = 0;
    virtual void colourLine(int line, LineState state) = 0;
    // MoveWheel(slot) and then the 13 s WaitForWheel.
    virtual void moveWheelAndWait(std::uint8_t slot) = 0;
    // Checks the bin radio button 1-4.
    virtual void setBinning(int bin) = 0;
    // Unit caption ("s" or "ms") and position of the Capture exposure bar.
    virtual void setExposure(const std::string& unit, int position) = 0;
    // What the bar shows now: the position may be held to the bar's range.
    virtual int exposurePosition() = 0;
    virtual std::string exposureUnit() = 0;
    // Planner status panels 1 (progress) and 2 (free space).
    virtual void showProgress(const std::string& text) = 0;
    virtual void showFreeSpace(const std::string& text) = 0;
    // Free bytes of the working directory's drive.
    virtual std::uint64_t freeBytes() = 0;
    // Presses Capture; returns when the frame is in CaptureBuffer.
    virtual void pressCapture() = 0;
    // WriteFits of CaptureBuffer (a name taken already is renamed); the
    // frame is the plan's `ordinal`-th (0-based, in taking order). The path
    // written, empty when nothing was written.
    virtual std::string writeFrame(const std::string& name, long long ordinal) = 0;
    virtual void tone(int hz, int ms) = 0;
};

// "CAP2 3of10 Loop:1": line, frame of the line and pass, counted from 1.
std::string planProgressText(int line, int frame, int repeat, int pass);
// "Free:1234MB"
std::string freeSpaceText(std::uint64_t freeBytes);
// The bar's unit and position for a line's exposure: above 1000 ms whole
// seconds (truncated), else milliseconds.
struct ExposureSetting {
    std::string unit;
    int position = 0;
};
ExposureSetting exposureSettingFor(int expMs);
// FileHead-line-<position><unit>-frame-C<color>[-Loop<pass>].fit, frame and
// pass counted from 0.
std::string planFrameName(const std::string& fileHead, int line, int position,
                          const std::string& unit, int frame, int color, int pass, int loops);

// Frames a plan takes, in the order it takes them (used lines only).
long long planFrameCount(const PlanScript& script);

// Runs the plan; frames with an ordinal (0-based, in taking order) below
// `skipFrames` were taken by an earlier run and are passed over, as are the
// wheel moves and settings of lines with nothing left. Ends with the tone
// and "Done". Returns the frames saved by this run.
long long RunPlan(PlanHost& host, const PlanScript& script, long long skipFrames = 0);

}  // namespace vesto
