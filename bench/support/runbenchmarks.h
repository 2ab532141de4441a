#pragma once

#include <benchmark/benchmark.h>

// Runs the benchmarks the command line selects, inside whatever Qt application the caller made.
inline int runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
