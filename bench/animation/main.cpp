#include "support/runbenchmarks.h"

#include <QGuiApplication>

// The looping animations draw with the default scene graph on the display (run under xvfb-run, whose
// OpenGL is Mesa's llvmpipe), as the program draws them there.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
