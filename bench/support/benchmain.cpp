#include "runbenchmarks.h"

#include <QCoreApplication>

// Benchmarks run inside a Qt application so that loopback sockets and coroutines have an event loop.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
