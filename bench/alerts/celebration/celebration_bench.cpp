#include "alerts/celebration/celebrationcontroller.h"
#include "alerts/celebration/celebrationpanel.h"
#include "alerts/celebration/screenconfetti.h"
#include "alerts/celebration/screenconfettimesh.h"
#include "alerts/islandpanel.h"
#include "core/systemscheduler.h"
#include "design/confetti.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <ctime>

Q_IMPORT_QML_PLUGIN(Pennyloft_AlertsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)

using namespace std::chrono_literals;

namespace {

const QUuid seeds[] = {QUuid("{5E0C5D1A-3B7F-4C2E-9A61-0D8E4F2B7C93}"),
                       QUuid("{0B1F2E3D-4C5B-6A79-8877-665544332211}")};

Celebration benchCelebration() {
    return {.id = QUuid::createUuid(),
            .milestone = {Milestone::RecordDay{Money{124950, "USD"}}},
            .appName = "Atlas",
            .appColorHex = "#5E5CE6",
            .appIconData = std::nullopt,
            .sale = Money{499, "USD"}};
}

// Two seeds in turn, so that every call generates rather than reads the kept list.
void BM_MakePieces(benchmark::State& state) {
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ScreenConfetti::makePieces(seeds[i++ % 2], 10).data());
}
BENCHMARK(BM_MakePieces)->Unit(benchmark::kMicrosecond);

// The floor: placing the 410 pieces without building any triangles.
void BM_PlacePieces(benchmark::State& state) {
    const QList<ScreenConfetti::Piece> pieces = ScreenConfetti::makePieces(seeds[0], 10);
    for (auto _ : state)
        for (const ScreenConfetti::Piece& piece : pieces)
            benchmark::DoNotOptimize(ScreenConfetti::place(piece, 1.2, {1920, 1200}));
}
BENCHMARK(BM_PlacePieces)->Unit(benchmark::kMicrosecond);

// One frame's geometry with every piece in flight (1.9 s: both bursts and all the rain).
void BM_ConfettiGeometry(benchmark::State& state) {
    const QList<ScreenConfetti::Piece> pieces = ScreenConfetti::makePieces(seeds[0], 10);
    QList<QColor> colors = confettiColors(QColor("#5E5CE6"));
    colors << Qt::magenta << Qt::cyan << Qt::blue << Qt::yellow;
    ScreenConfettiMesh mesh;
    for (auto _ : state) {
        mesh.build(pieces, colors, 1.9, {1920, 1200});
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.counters["vertices"] = double(mesh.vertices.size());
}
BENCHMARK(BM_ConfettiGeometry)->Unit(benchmark::kMicrosecond);

// A celebration over a 1920 × 1200 screen on the real clock.
struct DesktopCelebration {
    DesktopCelebration() { engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }

    QQmlEngine engine;
    SystemScheduler scheduler;
    CelebrationController controller{
        scheduler, [] { return std::optional<QRect>(QRect(0, 0, 1920, 1200)); },
        [this](CelebrationController& c) { return std::make_unique<CelebrationPanel>(engine, c); },
        [] { return false; }};
};

// A window that is not yet exposed has no scene graph of its own: each grab would then build a renderer,
// compile every shader and fill the glyph caches afresh, and time that instead of a frame.
void waitUntilExposed(QQuickWindow& window) {
    QElapsedTimer waited;
    waited.start();
    while (!window.isExposed() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Renders `frames` frames of `window` (each synchronously, read back into an image); the time per frame.
double timeFrames(QQuickWindow& window, int frames, const std::function<void(int)>& before) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < frames; ++i) {
        before(i);
        benchmark::DoNotOptimize(window.grabWindow().constBits());
    }
    return double(timer.nsecsElapsed()) / 1e6 / frames;
}

// A celebration frame at 1920 × 1200 in the middle of the confetti; the floors are an empty window of the
// same size and that window under a full-screen scrim, rendered and read back the same way.
void BM_CelebrationFrame(benchmark::State& state) {
    DesktopCelebration desktop;
    CelebrationController& controller = desktop.controller;
    controller.show(benchCelebration());
    IslandPanel& panel = static_cast<CelebrationPanel*>(controller.panel())->window();
    panel.rootView()->setProperty("composited", true);
    QQuickItem* view = panel.rootView();
    // The view's own frame clock stops: each frame sets its time by hand, always 1.2 s in.
    const auto frameAt = [&](int i) {
        view->setProperty("frame", QVariant::fromValue(controller.frameAt(1.2 + 0.001 * (i % 2))));
    };
    waitUntilExposed(panel);
    timeFrames(panel, 10, frameAt);
    double perFrame = 0;
    // The processor time of every thread, llvmpipe's included: on a busy machine the wall time also holds
    // the waits for its rendering threads to be scheduled.
    const std::clock_t cpuStart = std::clock();
    for (auto _ : state) {
        perFrame = timeFrames(panel, 30, frameAt);
        state.SetIterationTime(perFrame / 1000);
    }
    state.counters["frame_cpu_ms"] =
        double(std::clock() - cpuStart) * 1000 / CLOCKS_PER_SEC / (30 * double(state.iterations()));
    QQuickWindow empty;
    empty.resize(1920, 1200);
    empty.setColor(Qt::transparent);
    empty.show();
    waitUntilExposed(empty);
    timeFrames(empty, 10, [](int) {});
    state.counters["frame_ms"] = perFrame;
    state.counters["empty_window_ms"] = timeFrames(empty, 30, [](int) {});
    // The least a dimmed screen costs: the same window under one translucent full-screen rectangle.
    QQmlComponent scrim(&desktop.engine);
    scrim.setData("import QtQuick\nRectangle { anchors.fill: parent; color: \"#38000000\" }", QUrl());
    std::unique_ptr<QObject> rectangle(scrim.create());
    qobject_cast<QQuickItem*>(rectangle.get())->setParentItem(empty.contentItem());
    timeFrames(empty, 10, [](int) {});
    const std::clock_t scrimStart = std::clock();
    state.counters["scrim_window_ms"] = timeFrames(empty, 30, [](int) {});
    state.counters["scrim_cpu_ms"] = double(std::clock() - scrimStart) * 1000 / CLOCKS_PER_SEC / 30;
}
BENCHMARK(BM_CelebrationFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// After the dismissal: frames rendered and timers running in the following half second (both must be 0).
void BM_AfterDismissal(benchmark::State& state) {
    DesktopCelebration desktop;
    CelebrationController& controller = desktop.controller;
    controller.show(benchCelebration());
    QElapsedTimer waited;
    waited.start();
    while (controller.active() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    IslandPanel& panel = static_cast<CelebrationPanel*>(controller.panel())->window();
    int frames = 0;
    QObject::connect(&panel, &QQuickWindow::frameSwapped, [&] { ++frames; });
    int timers = 0;
    for (auto _ : state) {
        waited.restart();
        while (waited.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QList<QObject*> objects{&controller, &panel, panel.rootView()};
        objects.append(panel.findChildren<QObject*>());
        objects.append(panel.rootView()->findChildren<QObject*>());
        timers = 0;
        for (QObject* object : objects)
            timers += int(QAbstractEventDispatcher::instance()->registeredTimers(object).size());
    }
    state.counters["frames"] = frames;
    state.counters["timers"] = timers;
}
// Counts over the idle time, which must be 0: one run says as much as a median of several would.
BENCHMARK(BM_AfterDismissal)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

} // namespace
