// From a network camera's end of exposure to its frame shown in the main
// window (offscreen), beside the time its bytes take to cross the loopback
// interface. A private indiserver with the CCD simulator runs on a free port
// on 127.0.0.1 and is ended by its process group, as the tests do. The window
// connects it through its INDI session and each iteration clicks Capture for
// a 1 s full frame (1280 x 1024, 16-bit), as a user does:
//
//   end    the device's countdown reaches 0 (its last Busy update, stamped
//          by the client's thread as it arrives)
//   shown  the Capture click has handed the frame off: picture, screen
//          view and histogram drawn
//
// The window's wait looks at the device every 10 ms, so up to 10 ms of the
// time is that poll. The baseline, in the same iteration, sends as many
// bytes as the image takes on the wire (the FITS file in base64: 4 for
// every 3) through a TCP connection on 127.0.0.1.
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <chrono>
#include <memory>
#include <vector>

#include "app/app_state.h"
#include "app/form1.h"
#include "automation/indi_session.h"
#include "bench/loopback_transfer.h"
#include "bench/ratio_table.h"
#include "bench/window_main.h"
#include "platform/clock.h"
#include "tests/indi/indi_server.h"

using vesto::bench::loopbackSeconds;
using vesto::bench::median;
using vesto::bench::ratios;

namespace {

constexpr const char* kCamera = "CCD Simulator";
constexpr std::size_t kFitsBlock = 2880;

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What the message pump watches while the window waits.
vesto::indi::Client* watched = nullptr;
std::int64_t endNs = 0;

void pumpAndWatch() {
    QCoreApplication::processEvents();
    if (!watched || endNs != 0) return;
    const vesto::indi::PropertySnapshot p = watched->property(kCamera, "CCD_EXPOSURE");
    const vesto::indi::NumberElement* left = p.number("CCD_EXPOSURE_VALUE");
    if (p.state == vesto::indi::PropertyState::Busy && left != nullptr && left->value == 0)
        endNs = p.receivedNs;
}

void frameShown(benchmark::State& state) {
    vesto::test::IndiServer server;
    if (!server.running()) {
        state.SkipWithError(server.error().c_str());
        return;
    }
    TForm1 form;
    form.show();
    auto session = std::make_unique<vesto::IndiSession>();
    if (!session->reach({"127.0.0.1", server.port()}).empty() ||
        !session->open({{"127.0.0.1", server.port()}, kCamera, ""}).empty() ||
        !form.useIndiCamera(session).empty()) {
        state.SkipWithError("the simulator did not connect");
        return;
    }
    watched = &form.indiSession()->client();
    vesto::setMessagePump(pumpAndWatch);
    form.RadioButtonBin11->setChecked(true);
    form.ButtonUnitCapture->setText("s");
    form.CaptureExpBar->setValue(1);
    std::vector<double> shown;
    for (auto _ : state) {
        endNs = 0;
        const long long before = form.captureHandOffs();
        form.ButtonCaptureClick();
        const std::int64_t shownNs = nowNs();
        if (form.captureHandOffs() == before || endNs == 0) {
            state.SkipWithError("no frame, or its end of exposure was not seen");
            break;
        }
        const std::size_t fits =
            (std::size_t(vesto::App.FrameWidth) * vesto::App.FrameHeight * 2 + kFitsBlock - 1) /
                kFitsBlock * kFitsBlock +
            kFitsBlock;
        const double wire = loopbackSeconds((fits + 2) / 3 * 4);
        if (wire <= 0) {
            state.SkipWithError("the loopback baseline failed");
            break;
        }
        shown.push_back(static_cast<double>(shownNs - endNs) / 1e9 / wire);
        ratios()["end of exposure -> frame shown in the window / loopback transfer"].push_back(
            shown.back());
    }
    vesto::setMessagePump(nullptr);
    watched = nullptr;
    state.counters["x_loopback"] = median(shown);
}

// A handful of frames: each takes the simulator's second of exposure.
BENCHMARK(frameShown)->Iterations(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return vesto::bench::runWindowBenchmarks(
        argc, argv,
        "median time ratios (1280 x 1024 16-bit frame of the INDI CCD simulator shown in the "
        "window, over the loopback transfer of its bytes)");
}
