/*
 * Walks the enabled lines of a script once per pass and drives a PlanHost through wheel, binning,
 * exposure, capture and saving for each frame. Each frame has an ordinal counted across all lines
 * and passes; the host gets it with the frame, and skipFrames is measured in it, so a resumed run
 * meets the same numbers. A stop is seen only through the host's status, read after a frame has
 * been handed to writeFrame.
 */
#include "automation/plan_run.h"

#include <algorithm>

#include "platform/clock.h"

namespace vesto {
namespace {

inline constexpr std::uint32_t kMsPerSecond = 1000;

bool stopAsked(PlanHost& host) {
    return host.planStatus() == kPlanForceStop;
}

// 5,000,000 s is 5,000,000,000 ms, too much for 32 bits: it is slept as four steps of
// 1,073,741,824 ms and one of 705,032,704.
void sleepBlocking(int seconds) {
    // The pause processes no messages; long pauses go in steps the 32-bit
    // sleep can take.
    std::uint64_t left = static_cast<std::uint64_t>(seconds) * kMsPerSecond;
    while (left > 0) {
        const auto step = static_cast<std::uint32_t>(std::min<std::uint64_t>(left, 1u << 30));
        systemClock().sleepMs(step);
        left -= step;
    }
}

}  // namespace

std::string planProgressText(int line, int frame, int repeat, int pass) {
    return "CAP" + std::to_string(line) + " " + std::to_string(frame) + "of" +
           std::to_string(repeat) + " Loop:" + std::to_string(pass);
}

std::string freeSpaceText(std::uint64_t freeBytes) {
    return "Free:" + std::to_string(freeBytes / 1024 / 1024) + "MB";
}

// Exactly 1000 stays in milliseconds. Above that the position is in whole seconds with the
// remainder dropped, so 2500 gives 2 s.
ExposureSetting exposureSettingFor(int expMs) {
    if (expMs > 1000) return {"s", expMs / 1000};
    return {"ms", expMs};
}

std::string planFrameName(const std::string& fileHead, int line, int position,
                          const std::string& unit, int frame, int color, int pass, int loops) {
    std::string name = fileHead + "-" + std::to_string(line) + "-" + std::to_string(position) +
                       unit + "-" + std::to_string(frame) + "-C" + std::to_string(color);
    if (loops > 1) name += "-Loop" + std::to_string(pass);
    return name + ".fit";
}

// Repeats of 3 and 5 with loop 2 make 16 frames. Negative counts are taken as 0.
long long planFrameCount(const PlanScript& script) {
    long long perPass = 0;
    for (const PlanLine& line : script.lines)
        if (line.enabled) perPass += std::max(0, line.repeat);
    return perPass * std::max(0, script.loop);
}

// With repeats of 3 and 5 and skipFrames 4, the first line is passed over (0 + 3 <= 4). The second
// is set up in full, since 3 + 5 > 4, and taking begins at its second frame, ordinal 4.
long long RunPlan(PlanHost& host, const PlanScript& script, long long skipFrames) {
    host.openCapturePanel();
    host.setStartEnabled(false);
    host.setPlanStatus(kPlanCapturing);
    host.setModePanelsEnabled(false);
    host.copyHighSpeed();

    long long ordinal = 0;  // of the next frame, in taking order
    long long saved = 0;
    bool stopped = false;
    for (int pass = 0; pass < script.loop && !stopped; ++pass) {
        for (int r = 1; r <= script.total && !stopped; ++r) {
            const PlanLine& line = script.lines[static_cast<std::size_t>(r - 1)];
            if (!line.enabled) continue;
            const int repeat = std::max(0, line.repeat);
            // A line an earlier run finished is passed over whole.
            if (ordinal + repeat <= skipFrames) {
                ordinal += repeat;
                continue;
            }
            host.colourLine(r, LineState::Running);
            // Colour 0 leaves the wheel where it is; colour 1 is slot 0.
            if (line.color != 0) host.moveWheelAndWait(static_cast<std::uint8_t>(line.color - 1));
            if (line.bin >= 1 && line.bin <= 4) host.setBinning(line.bin);
            const ExposureSetting exposure = exposureSettingFor(line.expMs);
            host.setExposure(exposure.unit, exposure.position);
            for (int j = 0; j < repeat; ++j, ++ordinal) {
                if (ordinal < skipFrames) continue;
                pumpMessages();
                host.showProgress(planProgressText(r, j + 1, repeat, pass + 1));
                host.showFreeSpace(freeSpaceText(host.freeBytes()));
                host.pressCapture();
                const std::string name =
                    planFrameName(script.fileHead, r, host.exposurePosition(), host.exposureUnit(),
                                  j, line.color, pass, script.loop);
                if (!host.writeFrame(name, ordinal).empty()) ++saved;
                // Asked before the pause, so a stop does not wait out the delay. One that arrives
                // during the pause takes effect after the next frame.
                if (stopAsked(host)) {
                    stopped = true;
                    break;
                }
                sleepBlocking(line.delayS);
            }
            // A line a Force STOP cut short keeps the running colour.
            if (!stopped) host.colourLine(r, LineState::Done);
        }
    }
    // Reached after a stop as well, so the controls come back and kPlanDone replaces the Force
    // STOP status.
    host.tone(kPlanToneHz, kPlanToneMs);
    host.setModePanelsEnabled(true);
    host.setStartEnabled(true);
    host.setPlanStatus(kPlanDone);
    return saved;
}

}  // namespace vesto
