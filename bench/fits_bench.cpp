// Speed of saving the largest frame (4144 x 4128) as FITS with WriteFits,
// whole and trimmed to an image area, against fwrite of the same sample bytes
// to a file in the same folder (the baseline, timed in every iteration). A
// second baseline converts the samples to the file's byte order a chunk at a
// time and writes each chunk with fwrite: the least any writer of this format
// does, so x_convert_fwrite shows what cfitsio and the header add. WriteFits
// flushes the file to the disk before it names it, so a third baseline is
// fwrite followed by fsync (x_fwrite_fsync). The four take turns going first. The counters are
// medians over the iterations of WriteFits time / baseline time; after the runs a table lists them.
// The files go to the system's temporary folder and are removed between iterations.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "bench/ratio_table.h"
#include "files/fits_writer.h"

using vesto::bench::median;
using vesto::bench::ratios;

namespace {

using namespace vesto;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kWidth = 4144;
constexpr int kHeight = 4128;

void fillFrame() {
    std::uint32_t state = 2024;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kWidth) * kHeight * 2; ++i) {
        state = state * 1664525u + 1013904223u;
        CaptureBuffer[i] = static_cast<std::uint8_t>(state >> 24);
    }
    App.ModelName = "NVX42";
    App.BinMode = 1;
    App.FrameWidth = kWidth;
    App.FrameHeight = kHeight;
    App.ModeName = "Capture";
    FrameValues& values = App.CaptureFrame.Values;
    values.FrameModel = "NVX42";
    values.FrameBin = 1;
    values.FrameDate = "2026-12-16";
    values.FrameTime = "21:30:05";
    values.FrameTemperature = -10.1;
    values.FrameTimestamp = "21-30-5-123";
    values.FrameStartUtcMs = 1797456605123;
}

bool fwriteFile(const std::string& path, const std::uint8_t* bytes, std::size_t size,
                bool flush = false) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool wrote = std::fwrite(bytes, 1, size, file) == size;
    if (flush) wrote = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0 && wrote;
    return std::fclose(file) == 0 && wrote;
}

void run(benchmark::State& state, const std::string& name, bool trimmed) {
    const fs::path dir = fs::temp_directory_path() / "vesto_fits_bench";
    fs::create_directories(dir);
    const std::string rawPath = (dir / "frame.raw").string();
    const std::string fitsPath = (dir / "frame.fit").string();
    const std::string convertedPath = (dir / "frame.be").string();
    const std::string flushedPath = (dir / "frame.synced").string();
    FitsSaveOptions options;
    options.imageAreaOnly = trimmed;
    App.FrameAreaX = 24;
    App.FrameAreaY = 20;
    App.FrameAreaWidth = trimmed ? kWidth - 48 : kWidth;
    App.FrameAreaHeight = trimmed ? kHeight - 40 : kHeight;
    const std::size_t bytes =
        static_cast<std::size_t>(App.FrameAreaWidth) * App.FrameAreaHeight * 2;

    std::vector<double> runRatios;
    double fwriteSeconds = 0;
    // The floor for any writer of this format: the samples converted a chunk
    // at a time (as WriteFits does) and each chunk written with fwrite.
    std::vector<std::uint8_t> chunk(1 << 20);
    const auto convertAndWrite = [&](const std::string& path) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) return false;
        bool wrote = true;
        const std::size_t rowBytes = static_cast<std::size_t>(App.FrameAreaWidth) * 2;
        const std::size_t frameRowBytes = static_cast<std::size_t>(kWidth) * 2;
        const std::size_t rowsPerChunk = chunk.size() / rowBytes;
        for (std::size_t y = 0; y < App.FrameAreaHeight; y += rowsPerChunk) {
            const std::size_t rows = std::min<std::size_t>(rowsPerChunk, App.FrameAreaHeight - y);
            for (std::size_t r = 0; r < rows; ++r)
                fitsSampleBytes(
                    CaptureBuffer + (App.FrameAreaY + y + r) * frameRowBytes + App.FrameAreaX * 2u,
                    App.FrameAreaWidth, chunk.data() + r * rowBytes);
            wrote = wrote && std::fwrite(chunk.data(), 1, rows * rowBytes, file) == rows * rowBytes;
        }
        return std::fclose(file) == 0 && wrote;
    };

    std::vector<double> convertRatios, flushRatios;
    int turn = 0;
    for (auto _ : state) {
        // The writes take turns going first, so that none always meets the
        // others' pages still waiting to reach the disk.
        double seconds[4] = {};
        bool ok[4] = {};
        FitsWriteResult result;
        for (int step = 0; step < 4; ++step) {
            const int which = (step + turn) % 4;
            const auto t0 = Clock::now();
            if (which == 0) {
                result = WriteFits(fitsPath, CaptureBuffer, options);
                ok[0] = result.written();
            } else if (which == 1) {
                ok[1] = fwriteFile(rawPath, CaptureBuffer, bytes);
            } else if (which == 2) {
                ok[2] = convertAndWrite(convertedPath);
            } else {
                ok[3] = fwriteFile(flushedPath, CaptureBuffer, bytes, true);
            }
            seconds[which] = std::chrono::duration<double>(Clock::now() - t0).count();
        }
        turn = (turn + 1) % 4;
        if (!ok[0] || !ok[1] || !ok[2] || !ok[3]) {
            state.SkipWithError(
                ("cannot write in " + dir.string() + ": " + result.message).c_str());
            break;
        }
        fwriteSeconds += seconds[1];
        runRatios.push_back(seconds[0] / seconds[1]);
        convertRatios.push_back(seconds[0] / seconds[2]);
        flushRatios.push_back(seconds[0] / seconds[3]);
        state.SetIterationTime(seconds[0]);
        fs::remove(rawPath);
        fs::remove(fitsPath);
        fs::remove(convertedPath);
        fs::remove(flushedPath);
    }
    fs::remove_all(dir);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes));
    state.counters["x_fwrite"] = median(runRatios);
    state.counters["x_convert_fwrite"] = median(convertRatios);
    state.counters["x_fwrite_fsync"] = median(flushRatios);
    state.counters["fwrite_ms"] =
        1e3 * fwriteSeconds /
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    auto& all = ratios()[name];
    all.insert(all.end(), runRatios.begin(), runRatios.end());
    auto& floor = ratios()[name + " vs converted fwrite"];
    floor.insert(floor.end(), convertRatios.begin(), convertRatios.end());
    auto& flushed = ratios()[name + " vs fwrite and fsync"];
    flushed.insert(flushed.end(), flushRatios.begin(), flushRatios.end());
}

}  // namespace

int main(int argc, char** argv) {
    fillFrame();
    for (const bool trimmed : {false, true}) {
        const std::string name =
            trimmed ? "WriteFits/4144x4128 trimmed to 4096x4088" : "WriteFits/4144x4128";
        benchmark::RegisterBenchmark(
            name.c_str(), [name, trimmed](benchmark::State& state) { run(state, name, trimmed); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    vesto::bench::printRatioTable(
        "WriteFits time as a multiple of fwrite of the same sample bytes, of the same\n"
        "bytes converted to FITS order in chunks and written with fwrite, and of fwrite\n"
        "followed by fsync (median):");
    return 0;
}
