#include "alerts/islandcard.h"
#include "alerts/islandcontroller.h"
#include "alerts/islandpanel.h"
#include "alerts/notchislandshape.h"
#include "alerts/notchislandsurface.h"
#include "alerts/salecardcanvas.h"
#include "alerts/salecardpainter.h"
#include "core/systemscheduler.h"
#include "design/confetticanvas.h"
#include "design/typography.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

Q_IMPORT_QML_PLUGIN(Pennyloft_AlertsPlugin)
Q_IMPORT_QML_PLUGIN(Pennyloft_DesignPlugin)

namespace {

IslandItem benchItem(int sales) {
    IslandItem item{QUuid::createUuid(), {}, std::nullopt};
    for (int i = 0; i < sales; ++i) {
        IngestedSale sale;
        sale.id = QString::number(i);
        sale.appID = QUuid::createUuid();
        sale.appName = QStringLiteral("Atlas %1").arg(i);
        sale.appColorHex = QStringLiteral("#0A84FF");
        sale.kind = SaleKind::subscriptionStarted;
        sale.productName = QStringLiteral("Pro Monthly");
        sale.amount = sale.appAmount = sale.baseAmount = Money{1999, "USD"};
        sale.country = QStringLiteral("DE");
        item.sales.append(sale);
    }
    return item;
}

QImage canvas(QSize size, qreal ratio) {
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    return image;
}

// The floor: clearing an image of the surface's size.
void BM_ClearSurfaceImage(benchmark::State& state) {
    QImage image = canvas({436, 120}, 2);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_ClearSurfaceImage)->Unit(benchmark::kMicrosecond);

void BM_NotchIslandSurface(benchmark::State& state) {
    QImage image = canvas({436, 120}, 2);
    const NotchIslandSurface::Style style{
        .radius = 28, .notchHeight = 32, .accent = QColor("#0A84FF"), .glow = 1};
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        NotchIslandSurface::paintSurface(&painter, QSizeF(436, 120), style, 2);
    }
}
BENCHMARK(BM_NotchIslandSurface)->Unit(benchmark::kMicrosecond);

void BM_SaleCardPainter(benchmark::State& state) {
    Typography::loadBundledFonts();
    const SaleCardPainter painter(IslandCard(benchItem(int(state.range(0)))));
    QImage image = canvas({336, 68}, 2);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter p(&image);
        painter.paint(&p, QRectF(0, 0, 336, 68), {.revealed = true, .rollProgress = 0.5}, 2);
    }
}
BENCHMARK(BM_SaleCardPainter)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);

// Renders `frames` frames of `window` (each synchronously into an image, as the software renderer does
// when the window is first exposed: the whole scene); the time per frame in milliseconds.
double timeQuickFrames(QQuickWindow& window, int frames, const std::function<void()>& before) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < frames; ++i) {
        before();
        benchmark::DoNotOptimize(window.grabWindow().constBits());
    }
    return double(timer.nsecsElapsed()) / 1e6 / frames;
}

void waitUntilExposed(QQuickWindow& window) {
    QElapsedTimer waited;
    waited.start();
    while (!window.isExposed() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// The island as the application builds it, on a 1920 × 1200 screen with the notch at its top.
struct RealIsland {
    QQmlEngine engine;
    SystemScheduler scheduler;
    const IslandGeometry screen = islandGeometry({0, 0, 1920, 1200}, {0, 24, 1920, 1176}, QSize(200, 32));
    IslandController controller{scheduler, [this] { return screen; },
                                [this](IslandController& island) {
                                    return std::make_unique<IslandPanel>(
                                        engine, QUrl("qrc:/qt/qml/Pennyloft/Alerts/IslandRootView.qml"),
                                        &island, islandPanelSize);
                                }};

    RealIsland() { engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }
};

// One expanded frame of the real panel in Qt Quick's software renderer: the notch island open on a sale,
// its card and the 56-piece burst repainted in every frame, as they are while the burst flies. The floor
// is an empty transparent window of the panel's size, rendered the same way.
void BM_ExpandedQuickFrameWithBurst(benchmark::State& state) {
    RealIsland real;
    IslandController& controller = real.controller;
    Motion::setReduced(false);
    controller.enqueue(benchItem(1));
    QElapsedTimer waited;
    waited.start();
    // Revealed, and the opening spring settled.
    while ((!controller.revealed() || waited.elapsed() < 1200) && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    auto* panel = dynamic_cast<IslandPanel*>(controller.panel());
    if (!panel || !controller.revealed()) {
        state.SkipWithError("the island did not open");
        return;
    }
    panel->rootView()->setProperty("composited", true);
    waitUntilExposed(*panel);
    // What the loaders replaced goes first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<ConfettiCanvas*> bursts = panel->rootView()->findChildren<ConfettiCanvas*>();
    const QList<SaleCardCanvas*> cards = panel->rootView()->findChildren<SaleCardCanvas*>();
    if (bursts.size() != 1 || cards.size() != 1) {
        state.SkipWithError(QStringLiteral("%1 bursts and %2 cards in the panel")
                                .arg(bursts.size())
                                .arg(cards.size())
                                .toStdString()
                                .c_str());
        return;
    }
    ConfettiCanvas* burst = bursts.first();
    const auto repaint = [&] {
        burst->update();
        cards.first()->update();
    };
    // Each iteration fires a fresh burst, so that its 56 pieces are in the air in every frame timed.
    const auto fire = [&] {
        burst->setTrigger(burst->trigger() + 1);
        QCoreApplication::processEvents();
    };
    fire();
    timeQuickFrames(*panel, 5, repaint);
    double perFrame = 0;
    for (auto _ : state) {
        fire();
        perFrame = timeQuickFrames(*panel, 20, repaint);
        state.SetIterationTime(perFrame / 1000);
    }
    state.counters["pieces"] = burst->particleCount();
    state.counters["frame_ms"] = perFrame;

    QQuickWindow empty;
    empty.resize(islandPanelSize);
    empty.setColor(Qt::transparent);
    empty.show();
    waitUntilExposed(empty);
    timeQuickFrames(empty, 5, [] {});
    state.counters["empty_window_ms"] = timeQuickFrames(empty, 20, [] {});
}
BENCHMARK(BM_ExpandedQuickFrameWithBurst)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// An island that has shown a sale and gone idle: frames rendered and timers running in the following
// half second (both must be 0).
void BM_IdleIsland(benchmark::State& state) {
    RealIsland real;
    IslandController& controller = real.controller;
    Motion::setReduced(true);
    controller.enqueue(benchItem(1));
    QElapsedTimer waited;
    waited.start();
    while (controller.running() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Let the last frames of the collapse go out.
    QTimer::singleShot(600, [] {});
    waited.restart();
    while (waited.elapsed() < 700)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    int frames = 0;
    auto* panel = dynamic_cast<IslandPanel*>(controller.panel());
    if (panel)
        QObject::connect(panel, &QQuickWindow::frameSwapped, [&] { ++frames; });
    int timers = 0;
    for (auto _ : state) {
        waited.restart();
        while (waited.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        timers = 0;
        QList<QObject*> objects{&controller};
        if (panel) {
            objects.append(panel);
            objects.append(panel->findChildren<QObject*>());
            objects.append(panel->rootView());
            objects.append(panel->rootView()->findChildren<QObject*>());
        }
        for (QObject* object : objects)
            timers += int(QAbstractEventDispatcher::instance()->registeredTimers(object).size());
    }
    state.counters["frames"] = frames;
    state.counters["timers"] = timers;
}
// Counts over the idle time, which must be 0: one run says as much as a median of several would.
BENCHMARK(BM_IdleIsland)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

} // namespace
