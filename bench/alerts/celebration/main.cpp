#include <QGuiApplication>
#include <QSurfaceFormat>
#include <benchmark/benchmark.h>

// The celebration draws with the real renderer (its glow is a shader): run it on a display, such as
// xvfb-run's, where Mesa renders. Frames are not held to a refresh rate, so each measures its own work.
int main(int argc, char** argv) {
    qputenv("QSG_RENDER_LOOP", "basic");
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
