// From a network camera's end of exposure to its frame in the Capture
// buffer, ready to show, beside the time the same bytes take to cross the
// loopback interface. A private indiserver with the CCD simulator runs on a
// free port on 127.0.0.1 for the run and is ended by its process group, as
// the tests do. Each iteration takes one 1 s full frame (1280 x 1024, 16-bit):
//
//   end    the device's countdown reaches 0 (its last Busy update)
//   image  the whole image has arrived and libindi has undone its base64
//   ready  readFitsBlob has put the samples into the Capture buffer
//
// The baseline, in the same iteration, sends as many bytes as the image
// takes on the wire (base64: 4 for every 3) through a TCP connection on
// 127.0.0.1 and reads them back. The counters and the table give the medians
// of (ready - end), (image - end) and (ready - image) over that time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/app_state.h"
#include "bench/loopback_transfer.h"
#include "bench/ratio_table.h"
#include "driver/indi_camera.h"
#include "driver/indi_client.h"
#include "driver/indi_fits.h"
#include "tests/indi/indi_server.h"

using vesto::bench::loopbackSeconds;
using vesto::bench::median;
using vesto::bench::ratios;
namespace indi = vesto::indi;

namespace {

using Steady = std::chrono::steady_clock;
constexpr const char* kCamera = "CCD Simulator";

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Steady::now().time_since_epoch())
        .count();
}

void frameReady(benchmark::State& state) {
    vesto::test::IndiServer server;
    if (!server.running()) {
        state.SkipWithError(server.error().c_str());
        return;
    }
    indi::Client client;
    if (!client.connect({"127.0.0.1", server.port()}).empty() || !client.waitForDevices(10000) ||
        !indi::prepareDevice(client, kCamera, true, 10000).empty()) {
        state.SkipWithError("the simulator did not connect");
        return;
    }
    const std::optional<indi::CameraGeometry> g = indi::cameraGeometry(client, kCamera);
    if (!g || !indi::setBinning(client, kCamera, 1).empty() ||
        !indi::setSubFrame(client, kCamera, 0, 0, g->width, g->height).empty()) {
        state.SkipWithError("the simulator gives no frame size");
        return;
    }
    std::vector<double> total, arrival, reading;
    for (auto _ : state) {
        const std::uint64_t before = client.blobSequence(kCamera);
        if (!indi::startExposure(client, kCamera, 1.0).empty()) {
            state.SkipWithError("the exposure could not be started");
            return;
        }
        // Watched closely: the countdown's last update stands only while
        // the image is on its way.
        std::int64_t endNs = 0;
        client.waitUntil(
            [&] {
                const indi::PropertySnapshot p = client.property(kCamera, "CCD_EXPOSURE");
                const indi::NumberElement* left = p.number("CCD_EXPOSURE_VALUE");
                if (endNs == 0 && p.state == indi::PropertyState::Busy && left != nullptr &&
                    left->value == 0)
                    endNs = p.receivedNs;
                if (client.blobSequence(kCamera) > before) return true;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                return false;
            },
            30000);
        std::optional<indi::Blob> image = client.takeBlob(kCamera);
        if (!image || endNs == 0) {
            state.SkipWithError("no image, or its end of exposure was not seen");
            return;
        }
        const indi::FitsBlobFrame frame =
            indi::readFitsBlob(image->bytes, vesto::CaptureBuffer, vesto::kCaptureBufferSize);
        const std::int64_t readyNs = nowNs();
        if (!frame.read()) {
            state.SkipWithError(frame.message.c_str());
            return;
        }
        const double wire = loopbackSeconds((image->bytes.size() + 2) / 3 * 4);
        if (wire <= 0) {
            state.SkipWithError("the loopback baseline failed");
            return;
        }
        const auto over = [&](std::int64_t ns) { return static_cast<double>(ns) / 1e9 / wire; };
        total.push_back(over(readyNs - endNs));
        arrival.push_back(over(image->receivedNs - endNs));
        reading.push_back(over(readyNs - image->receivedNs));
        ratios()["end of exposure -> image arrived / loopback transfer"].push_back(arrival.back());
        ratios()["end of exposure -> ready to show / loopback transfer"].push_back(total.back());
        ratios()["image arrived -> read into the buffer / loopback transfer"].push_back(
            reading.back());
    }
    state.counters["x_loopback"] = median(total);
    state.counters["arrival_x"] = median(arrival);
    state.counters["reading_x"] = median(reading);
}

// A handful of frames: each takes the simulator's second of exposure.
BENCHMARK(frameReady)->Iterations(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    vesto::bench::printRatioTable(
        "median time ratios (1280 x 1024 16-bit frame of the INDI CCD simulator, over the "
        "loopback transfer of its bytes)");
    benchmark::Shutdown();
}
