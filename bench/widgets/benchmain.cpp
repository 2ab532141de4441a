#include "support/runbenchmarks.h"

#include <QGuiApplication>

// The views need a GUI application.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
