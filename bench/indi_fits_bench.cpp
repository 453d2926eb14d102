// Speed of reading a network camera's image (a whole FITS file in memory)
// into the Capture buffer with readFitsBlob, against memcpy of the frame's
// 16-bit samples into the same buffer (the baseline, timed in every iteration,
// the two taking turns going first). The counter is the median over the
// iterations of readFitsBlob time / memcpy time; after the runs a table
// lists them. The image is the largest frame, 4144 x 4128, at each sample
// width a camera sends.
#include <benchmark/benchmark.h>
#include <fitsio.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "bench/ratio_table.h"
#include "driver/indi_fits.h"

using vesto::bench::median;
using vesto::bench::ratios;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 4144;
constexpr int kHeight = 4128;

// A FITS file of noise samples, built in memory by cfitsio.
std::vector<std::uint8_t> fitsImage(int bitpix) {
    std::size_t size = 2880;
    void* memory = std::malloc(size);
    fitsfile* file = nullptr;
    int status = 0;
    fits_create_memfile(&file, &memory, &size, 2880 * 1000, std::realloc, &status);
    long axes[2] = {kWidth, kHeight};
    // 16-bit as cameras send it: unsigned, through BZERO 32768.
    fits_create_img(file, bitpix == 16 ? USHORT_IMG : bitpix, 2, axes, &status);
    std::vector<double> samples(static_cast<std::size_t>(kWidth) * kHeight);
    std::uint32_t state = 2024;
    const double top = bitpix == 8 ? 255 : 65535;
    for (double& s : samples) {
        state = state * 1664525u + 1013904223u;
        s = static_cast<double>(state >> 8) / (1 << 24) * top;
    }
    fits_write_img(file, TDOUBLE, 1, static_cast<LONGLONG>(samples.size()), samples.data(),
                   &status);
    fits_close_file(file, &status);
    std::vector<std::uint8_t> bytes(static_cast<std::uint8_t*>(memory),
                                    static_cast<std::uint8_t*>(memory) + size);
    std::free(memory);
    return status == 0 ? bytes : std::vector<std::uint8_t>{};
}

void readBlob(benchmark::State& state) {
    const int bitpix = static_cast<int>(state.range(0));
    const std::vector<std::uint8_t> blob = fitsImage(bitpix);
    if (blob.empty()) {
        state.SkipWithError("cfitsio could not build the image");
        return;
    }
    // What lands in the buffer: two bytes a sample, whatever the file's width.
    const std::vector<std::uint8_t> frame(static_cast<std::size_t>(kWidth) * kHeight * 2, 7);
    const std::string name = "readFitsBlob " + std::to_string(bitpix) + "-bit / memcpy";
    std::vector<double> run;
    bool readFirst = true;
    for (auto _ : state) {
        double readS = 0, copyS = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const auto start = Clock::now();
            if ((turn == 0) == readFirst) {
                const vesto::indi::FitsBlobFrame frame = vesto::indi::readFitsBlob(
                    blob, vesto::CaptureBuffer, vesto::kCaptureBufferSize);
                benchmark::DoNotOptimize(frame.width);
                readS = std::chrono::duration<double>(Clock::now() - start).count();
            } else {
                std::memcpy(vesto::CaptureBuffer, frame.data(), frame.size());
                benchmark::ClobberMemory();
                copyS = std::chrono::duration<double>(Clock::now() - start).count();
            }
        }
        readFirst = !readFirst;
        run.push_back(readS / copyS);
        ratios()[name].push_back(readS / copyS);
    }
    state.counters["x_memcpy"] = median(run);
}

BENCHMARK(readBlob)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    vesto::bench::printRatioTable(
        "median time ratios (readFitsBlob / memcpy of the frame's 16-bit samples)");
    benchmark::Shutdown();
}
