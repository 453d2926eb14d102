// The regulation closed over the simulated cooler, tick by tick on the
// virtual clock: Auto Control brings the sensor to its target and holds it
// there, a colder night does not shake it off, the HX410 module regulates
// by itself, and the same run gives the same curve to the last digit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/automation/tick_host.h"

namespace vesto {
namespace {

using test::RecordingTickHost;

constexpr std::uint64_t kMinute = 60'000;

struct Reading {
    std::uint64_t atMs;
    double degrees;
};

class CoolerClosedLoopTest : public test::TickBench {
protected:
    // Ticks for `ms` of clock time; every reading is kept.
    void run(RecordingTickHost& host, std::uint64_t ms) {
        const std::uint64_t end = clock.nowMs() + ms;
        while (clock.nowMs() < end) {
            const int shown = host.readings;
            tick(host);
            if (host.readings != shown) readings.push_back({clock.nowMs(), App.CcdTemperature});
        }
    }

    // When the readings entered the band around the target for good; the
    // last reading time when they never did.
    std::uint64_t settledAt(double target, double tolerance) const {
        std::uint64_t since = readings.back().atMs;
        for (auto r = readings.rbegin(); r != readings.rend(); ++r) {
            if (std::fabs(r->degrees - target) > tolerance) break;
            since = r->atMs;
        }
        return since;
    }

    std::vector<Reading> readings;
};

TEST_F(CoolerClosedLoopTest, AutoSettlesWithinHalfADegreeAndStaysForTenMinutes) {
    choose("NVX42PRO");
    RecordingTickHost host;
    host.mode = CoolerMode::Auto;
    host.target = 40;  // -10 degrees
    const std::uint64_t start = clock.nowMs();
    run(host, 30 * kMinute);

    const std::uint64_t settled = settledAt(-10.0, 0.5);
    EXPECT_LE(settled - start, 12 * kMinute);
    EXPECT_GE(readings.back().atMs - settled, 10 * kMinute);
    // On the way it went well past the target and came back: a real loop.
    double coldest = 100.0;
    for (const Reading& r : readings) coldest = std::min(coldest, r.degrees);
    EXPECT_LT(coldest, -10.5);
    // Held by a steady drive, near the 191 that keeps -10 from 20 degrees.
    EXPECT_NEAR(App.TecPower, 191.0, 3.0);
}

TEST_F(CoolerClosedLoopTest, AColderNightDoesNotShakeItOff) {
    choose("NVX42PRO");
    RecordingTickHost host;
    host.mode = CoolerMode::Auto;
    host.target = 40;
    run(host, 20 * kMinute);
    const double warmDrive = App.TecPower;

    sim::setAmbientTemperature("NVX42P-0", 10.0);
    readings.clear();
    const std::uint64_t change = clock.nowMs();
    run(host, 30 * kMinute);
    EXPECT_LE(settledAt(-10.0, 0.5) - change, 15 * kMinute);
    EXPECT_LT(App.TecPower, warmDrive - 40);  // ten degrees less to pump
}

TEST_F(CoolerClosedLoopTest, HX410ModuleSettlesByItself) {
    choose("NVX34PRO");
    RecordingTickHost host;
    host.target = 40;
    const std::uint64_t start = clock.nowMs();
    run(host, 20 * kMinute);
    EXPECT_LE(settledAt(-10.0, 0.5) - start, 8 * kMinute);
    // What the module reports is what the window shows.
    EXPECT_EQ(host.drive, static_cast<int>(App.TecPower));
    EXPECT_EQ(sim::snapshot("NVX34P-0").coolerDrive, static_cast<int>(App.TecPower));
}

TEST_F(CoolerClosedLoopTest, TheSameRunGivesTheSameCurve) {
    std::vector<std::vector<std::string>> plots;
    for (int attempt = 0; attempt < 2; ++attempt) {
        TearDown();
        SetUp();
        choose("NVX42PRO");
        RecordingTickHost host;
        host.mode = CoolerMode::Auto;
        host.target = 40;
        run(host, 15 * kMinute);
        plots.push_back(host.only("plot"));
        plots.push_back(host.only("drive slider"));
    }
    EXPECT_EQ(plots[0], plots[2]);
    EXPECT_EQ(plots[1], plots[3]);
    EXPECT_GT(plots[0].size(), 400u);
}

}  // namespace
}  // namespace vesto
