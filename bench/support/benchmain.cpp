#include <QCoreApplication>
#include <benchmark/benchmark.h>

// Benchmarks run inside a Qt application so that loopback sockets and coroutines have an event loop.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
