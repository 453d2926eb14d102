// Speed of every decoder on its largest read-out in the register tables, and
// of the two resampling operations. Each iteration first copies the raw frame
// with memcpy (the baseline, timed on its own) and then decodes a fresh copy
// of it; the counter x_memcpy is the median over the iterations of decode
// time / memcpy time of the same raw bytes. After the runs a table lists every
// ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "acquisition/decoders.h"
#include "acquisition/register_tables.h"
#include "bench/ratio_table.h"

using vesto::bench::median;
using vesto::bench::ratios;

namespace {

using namespace vesto;
using Clock = std::chrono::steady_clock;

std::vector<std::uint8_t> noise(std::size_t bytes) {
    std::vector<std::uint8_t> b(bytes);
    std::uint32_t state = 2024;
    for (auto& v : b) {
        state = state * 1664525u + 1013904223u;
        v = static_cast<std::uint8_t>(state >> 24);
    }
    return b;
}

// Runs `op` (decode or zoom) on a fresh copy of the raw frame per iteration.
template <typename Op>
void run(benchmark::State& state, const std::string& name, const DecodeResult& plan, Op op) {
    const std::vector<std::uint8_t> pristine = noise(plan.requiredBytes);
    std::vector<std::uint8_t> buffer(plan.requiredBytes), copy(plan.inputBytes);
    std::vector<double> runRatios;
    double copySeconds = 0;
    for (auto _ : state) {
        std::memcpy(buffer.data(), pristine.data(), buffer.size());
        const auto t0 = Clock::now();
        std::memcpy(copy.data(), pristine.data(), copy.size());
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        op(buffer);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        const double decode = std::chrono::duration<double>(t2 - t1).count();
        const double copied = std::chrono::duration<double>(t1 - t0).count();
        copySeconds += copied;
        runRatios.push_back(decode / copied);
        state.SetIterationTime(decode);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plan.inputBytes));
    state.counters["x_memcpy"] = median(runRatios);
    state.counters["memcpy_ms"] = 1e3 * copySeconds / static_cast<double>(state.iterations());
    auto& all = ratios()[name];
    all.insert(all.end(), runRatios.begin(), runRatios.end());
}

struct Largest {
    DecodeParams params;
    DecodeResult plan;
    std::string from;
};

// The read-out with the most raw bytes for each decoder.
std::map<DecodeOp, Largest> largestReadouts() {
    std::map<DecodeOp, Largest> best;
    auto consider = [&](DecodeOp op, int width, int height, int lead, const char* table) {
        if (op == DecodeOp::None) return;
        const DecodeParams params{width, height, lead};
        const DecodeResult plan = planDecode(op, params);
        auto it = best.find(op);
        if (it == best.end() || plan.inputBytes > it->second.plan.inputBytes)
            best[op] = {params, plan,
                        std::string(table) + " " + std::to_string(plan.frame.width) + "x" +
                            std::to_string(plan.frame.height) + " lead " + std::to_string(lead)};
    };
    for (const CaptureRow& r : captureRows()) {
        consider(r.decode, r.frameWidth, r.frameHeight, r.leadSkip, "Capture");
        consider(r.decode, r.frameWidth, r.frameHeight, r.leadSkipCodeFlag1, "Capture");
    }
    for (const ModeRow& r : previewRows())
        consider(r.decode, r.frameWidth, r.frameHeight, r.leadSkip, "Preview");
    for (const ModeRow& r : focusRows())
        consider(r.decode, r.frameWidth, r.frameHeight, r.leadSkip, "Focus");
    return best;
}

void registerAll() {
    for (const auto& [op, largest] : largestReadouts()) {
        const std::string name = std::string(decodeOpName(op)) + "/" + largest.from;
        benchmark::RegisterBenchmark(name.c_str(),
                                     [op, largest, name](benchmark::State& state) {
                                         run(state, name, largest.plan, [&](auto& buffer) {
                                             decodeFrame(op, buffer, largest.params);
                                         });
                                     })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    // The resampling operations on the NVX53 2x2 frame, 1408 x 1970.
    for (const auto& [zoom, name] : {std::pair{ZoomOp::ZoomOut2X, "ZoomOut2X/1408x1970"},
                                     std::pair{ZoomOp::ZoomIn2X, "ZoomIn2X/1408x1970"}}) {
        const std::string label = name;
        benchmark::RegisterBenchmark(label.c_str(),
                                     [zoom, label](benchmark::State& state) {
                                         run(state, label, planZoom(zoom, 1970),
                                             [&](auto& buffer) { zoomFrame(zoom, buffer, 1970); });
                                     })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    vesto::bench::printRatioTable(
        "Decode time as a multiple of memcpy of the same raw bytes (median):");
    return 0;
}
