// A night's plan of 1,000 frames without windows, on the virtual clock: the
// simulated NVX42 at 4x4 binning (832 x 507 with its overscan), 1 ms exposures, every frame
// written as FITS with its journal entry. What the plan machinery itself
// costs per frame (the run, its texts, names, journal and bookkeeping: the
// whole frame's time less the exposure engine's and less a bare WriteHeldFrame
// of the same frame) is reported beside that bare write, timed in the same
// run, as a ratio. The resident size is read at frame 10 and at frame 1,000:
// a plan must not grow with its length. Every file is read back at the end.
#include <benchmark/benchmark.h>
#include <fitsio.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/model_selection.h"
#include "app/model_table.h"
#include "automation/plan_headless.h"
#include "automation/plan_journal.h"
#include "automation/plan_run.h"
#include "bench/ratio_table.h"
#include "driver/camera_driver.h"
#include "files/frame_save.h"
#include "platform/clock.h"

namespace {

using namespace vesto;
using Steady = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kFrames = 1000;

double seconds(Steady::time_point from) {
    return std::chrono::duration<double>(Steady::now() - from).count();
}

// VmRSS of this process in kB.
long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Passes every call on to the headless host, timing the exposure and the
// write and reading the resident size after frames 10 and 1,000.
class TimedPlanHost final : public PlanHost {
public:
    explicit TimedPlanHost(HeadlessPlanHost& inner) : inner_(inner) {}
    std::string planStatus() override { return inner_.planStatus(); }
    void setPlanStatus(const std::string& s) override { inner_.setPlanStatus(s); }
    void openCapturePanel() override { inner_.openCapturePanel(); }
    void setStartEnabled(bool e) override { inner_.setStartEnabled(e); }
    void setModePanelsEnabled(bool e) override { inner_.setModePanelsEnabled(e); }
    void copyHighSpeed() override { inner_.copyHighSpeed(); }
    void colourLine(int line, LineState s) override { inner_.colourLine(line, s); }
    void moveWheelAndWait(std::uint8_t slot) override { inner_.moveWheelAndWait(slot); }
    void setBinning(int bin) override { inner_.setBinning(bin); }
    void setExposure(const std::string& u, int p) override { inner_.setExposure(u, p); }
    int exposurePosition() override { return inner_.exposurePosition(); }
    std::string exposureUnit() override { return inner_.exposureUnit(); }
    void showProgress(const std::string& t) override { inner_.showProgress(t); }
    void showFreeSpace(const std::string& t) override { inner_.showFreeSpace(t); }
    std::uint64_t freeBytes() override { return inner_.freeBytes(); }
    void pressCapture() override {
        const auto t0 = Steady::now();
        inner_.pressCapture();
        captureSeconds += seconds(t0);
    }
    std::string writeFrame(const std::string& name, long long ordinal) override {
        const auto t0 = Steady::now();
        std::string path = inner_.writeFrame(name, ordinal);
        writeSeconds += seconds(t0);
        if (!path.empty()) paths.push_back(path);
        if (ordinal + 1 == 10) rssAt10 = residentKb();
        if (ordinal + 1 == kFrames) rssAtLast = residentKb();
        return path;
    }
    void tone(int hz, int ms) override { inner_.tone(hz, ms); }

    double captureSeconds = 0, writeSeconds = 0;
    long rssAt10 = 0, rssAtLast = 0;
    std::vector<std::string> paths;

private:
    HeadlessPlanHost& inner_;
};

bool readableFits(const std::string& path, long width, long height) {
    fitsfile* file = nullptr;
    int status = 0;
    if (fits_open_file(&file, path.c_str(), READONLY, &status) != 0) return false;
    long axes[2] = {};
    int naxis = 0;
    fits_get_img_dim(file, &naxis, &status);
    fits_get_img_size(file, 2, axes, &status);
    std::vector<unsigned short> row(static_cast<std::size_t>(width));
    long first[2] = {1, height};
    fits_read_pix(file, TUSHORT, first, width, nullptr, row.data(), nullptr, &status);
    fits_close_file(file, &status);
    return status == 0 && naxis == 2 && axes[0] == width && axes[1] == height;
}

void PlanOfAThousandFrames(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / "vesto_plan_bench";
    VirtualClock clock;
    setSystemClock(&clock);
    const ModelEntry* model = findModelByName("NVX42");
    setSelectedModel(*model, App);
    updateCameraCodeFlag(*model, App);
    if (openCamera(App.DeviceName) != 1) {
        state.SkipWithError("the simulated NVX42 does not answer");
        return;
    }
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        PlanScript script;
        script.fileHead = (dir / "M31").string();
        script.lines = {{true, 4, 1, kFrames, 0, 0}};
        HeadlessPlanSettings settings;
        settings.journalPath = (dir / kPlanJournalFileName).string();
        HeadlessPlanHost inner(*model, settings);
        TimedPlanHost host(inner);
        if (inner.journal().start(settings.journalPath, script).failed()) {
            state.SkipWithError("cannot start the journal");
            break;
        }
        const auto t0 = Steady::now();
        const long long saved = RunPlan(host, script);
        const double total = seconds(t0);
        inner.journal().finish();

        // The bare write of the same frame, as often as it fits in a tenth of
        // the plan's frames, to the same folder.
        const int bareWrites = kFrames / 10;
        const auto w0 = Steady::now();
        for (int i = 0; i < bareWrites; ++i)
            WriteHeldFrame((dir / ("bare-" + std::to_string(i) + ".fit")).string(),
                           FrameBufferId::Capture);
        const double bareWrite = seconds(w0) / bareWrites;

        int valid = 0;
        // Whole frames: the 4x4 frame with its overscan columns.
        for (const std::string& path : host.paths)
            valid += readableFits(path, App.FrameWidth, App.FrameHeight) ? 1 : 0;

        const double perFrame = total / kFrames;
        const double machinery = perFrame - host.captureSeconds / kFrames - bareWrite;
        state.counters["frames_saved"] = static_cast<double>(saved);
        state.counters["files_valid"] = valid;
        state.counters["rss_MB_at_10"] = static_cast<double>(host.rssAt10) / 1024.0;
        state.counters["rss_MB_at_1000"] = static_cast<double>(host.rssAtLast) / 1024.0;
        state.counters["frame_ms"] = 1e3 * perFrame;
        state.counters["exposure_ms"] = 1e3 * host.captureSeconds / kFrames;
        state.counters["bare_write_ms"] = 1e3 * bareWrite;
        state.counters["x_machinery_vs_write"] = machinery / bareWrite;
        bench::ratios()["plan machinery per frame / bare FITS write"].push_back(machinery /
                                                                                bareWrite);
        bench::ratios()["frame written inside the plan / bare FITS write"].push_back(
            host.writeSeconds / kFrames / bareWrite);
        bench::ratios()["resident size at frame 1000 / at frame 10"].push_back(
            static_cast<double>(host.rssAtLast) / static_cast<double>(host.rssAt10));
    }
    closeCamera(App.DeviceName);
    setSystemClock(nullptr);
    if (std::getenv("VESTO_PLAN_BENCH_KEEP") == nullptr) fs::remove_all(dir);
}

}  // namespace

BENCHMARK(PlanOfAThousandFrames)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    vesto::bench::printRatioTable("A 1,000-frame plan on the virtual clock (median):");
    return 0;
}
