// Speed of the simulated cameras' sky frames: rendering the sensor's picture
// and encoding it in the camera's raw layout, for the largest read-out of a
// few models after 10 s, and of the biggest after 600 s. The baselines are the simulated download
// of the same bytes at 20 MB/s (x_download: generation time over download time, which must stay
// well below 1) and memcpy of the same bytes, timed in every iteration
// (x_memcpy). After the runs a table lists both ratios.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "acquisition/register_fill.h"
#include "sim/camera_models.h"
#include "sim/frame_source.h"
#include "sim/sky_frame_source.h"

namespace {

using namespace vesto;
using Clock = std::chrono::steady_clock;

constexpr double kDownloadBytesPerSecond = 20e6;

struct Ratios {
    double download = 0, memcpy = 0;
};

std::map<std::string, Ratios>& ratios() {
    static std::map<std::string, Ratios> r;
    return r;
}

const sim::SimCameraInfo& cameraOf(std::string_view model) {
    for (const sim::SimCameraInfo& c : sim::kSimCameras)
        if (model == c.model) return c;
    return sim::kSimCameras[0];
}

void run(benchmark::State& state, const std::string& name, const char* model, CameraFamily family,
         int exposureSeconds) {
    RegisterInputs in;
    in.gainBar = 30;
    in.offsetBar = 120;
    in.exposureBar = exposureSeconds;
    in.captureUnitSeconds = true;
    in.BinMode = 1;
    in.CameraCodeFlag = 1;
    RegisterBlock record;
    fillRegister(family, ExposureMode::Capture, in, record);
    const sim::FrameRequest request{record, cameraOf(model), 1, record.ExposureTime, -10.0, false};
    const std::size_t bytes = sim::rawFrameBytes(record);
    std::vector<std::uint8_t> frame(bytes), copy(bytes);
    sim::skyFrameAt(request, {0, 0}, frame.data(), bytes);  // builds the star field once

    double makeSeconds = 0, copySeconds = 0;
    std::uint64_t index = 1;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::memcpy(copy.data(), frame.data(), bytes);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        sim::skyFrameAt(request, {index++, 1'000'000}, frame.data(), bytes);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        const double make = std::chrono::duration<double>(t2 - t1).count();
        makeSeconds += make;
        copySeconds += std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(make);
    }
    const double iterations = static_cast<double>(state.iterations());
    const double downloadSeconds = static_cast<double>(bytes) / kDownloadBytesPerSecond;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes));
    state.counters["download_ms"] = 1e3 * downloadSeconds;
    state.counters["x_download"] = makeSeconds / iterations / downloadSeconds;
    state.counters["x_memcpy"] = makeSeconds / copySeconds;
    ratios()[name] = {makeSeconds / iterations / downloadSeconds, makeSeconds / copySeconds};
}

void registerAll() {
    // The biggest frame of all, and the largest of each raw layout family.
    const std::pair<const char*, CameraFamily> models[] = {
        {"NVX66", CameraFamily::NVX66},    // 4144 x 4128, samples as used
        {"NVX59", CameraFamily::NVX59},    // 3328 x 4640, channel pairs
        {"NVX45L", CameraFamily::NVX45L},  // 3584 x 2574, high byte first after a lead
        {"NVX42", CameraFamily::NVX42},    // 3328 x 2030, two rows per line
        {"NVX42L", CameraFamily::NVX42L},  // 3328 x 2030, columns from both ends
    };
    for (const auto& [model, family] : models) {
        const std::string name = std::string("SkyFrame/") + model + "_CAP_1x1";
        benchmark::RegisterBenchmark(
            name.c_str(),
            [name, model, family](benchmark::State& state) { run(state, name, model, family, 10); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    // Stars reach further the longer the exposure: the biggest frame after ten minutes.
    const std::string name = "SkyFrame/NVX66_CAP_1x1_600s";
    benchmark::RegisterBenchmark(
        name.c_str(),
        [name](benchmark::State& state) { run(state, name, "NVX66", CameraFamily::NVX66, 600); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf(
        "\nSky frame generation over the 20 MB/s download, and over memcpy, of the same "
        "bytes:\n");
    for (const auto& [name, r] : ratios())
        std::printf("  %-28s %6.3f  %8.1f\n", name.c_str(), r.download, r.memcpy);
    return 0;
}
