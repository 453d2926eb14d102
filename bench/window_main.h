#pragma once
// The program of a benchmark that drives the windows offscreen: runs the
// benchmarks, then prints the median ratios under `heading` and whatever
// `after` adds.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <functional>

#include "bench/ratio_table.h"

namespace vesto::bench {

inline int runWindowBenchmarks(int argc, char** argv, const char* heading,
                               const std::function<void()>& after = {}) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    printRatioTable(heading);
    if (after) after();
    benchmark::Shutdown();
    return 0;
}

}  // namespace vesto::bench
