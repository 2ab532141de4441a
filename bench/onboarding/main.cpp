#include "support/runbenchmarks.h"

#include <QApplication>

// The onboarding's views render with Qt Quick's software renderer, on the display when there is one (the
// frame counts need a real window) and offscreen otherwise.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
