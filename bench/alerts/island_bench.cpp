#include "alerts/islandcard.h"
#include "alerts/islandcontroller.h"
#include "alerts/islandpanel.h"
#include "alerts/notchislandshape.h"
#include "alerts/notchislandsurface.h"
#include "alerts/salecardpainter.h"
#include "core/systemscheduler.h"
#include "design/confetti.h"
#include "design/typography.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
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

// One expanded frame as the panel paints it: surface, card and a 56-piece burst halfway through.
void BM_ExpandedFrameWithBurst(benchmark::State& state) {
    Typography::loadBundledFonts();
    const IslandCard card(benchItem(1));
    const SaleCardPainter cardPainter(card);
    const NotchIslandSurface::Style style{
        .radius = 28, .notchHeight = 32, .accent = card.accent(), .glow = 1};
    QRandomGenerator random(7);
    const QList<ConfettiParticle> particles =
        makeConfettiParticles(56, card.confettiPalette(), {-0.15 * M_PI, 1.15 * M_PI, 220, 520}, random);
    const QPointF launch(360, 102);
    QImage frame = canvas({720, 360}, 2);
    for (auto _ : state) {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        painter.translate(142, 0);
        NotchIslandSurface::paintSurface(&painter, QSizeF(436, 120), style, 2);
        cardPainter.paint(&painter, QRectF(50, 38, 336, 68), {}, 2);
        painter.resetTransform();
        painter.setRenderHint(QPainter::Antialiasing);
        for (const ConfettiParticle& particle : particles) {
            const ConfettiPlacement placement = confettiPlacement(particle, 0.4, launch, 260, 1.5);
            if (!placement.visible)
                continue;
            painter.save();
            painter.translate(placement.position);
            painter.rotate(placement.rotation * 180 / M_PI);
            painter.scale(placement.scaleX, 1);
            painter.setOpacity(placement.opacity);
            painter.setPen(Qt::NoPen);
            painter.setBrush(particle.color);
            painter.drawRoundedRect(QRectF(-particle.size.width() / 2, -particle.size.height() / 2,
                                           particle.size.width(), particle.size.height()),
                                    1.5, 1.5);
            painter.restore();
        }
    }
}
BENCHMARK(BM_ExpandedFrameWithBurst)->Unit(benchmark::kMicrosecond);

// An island that has shown a sale and gone idle: frames rendered and timers running in the following
// half second (both must be 0).
void BM_IdleIsland(benchmark::State& state) {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    SystemScheduler scheduler;
    const IslandGeometry screen = islandGeometry({0, 0, 1920, 1200}, {0, 24, 1920, 1176}, QSize(200, 32));
    IslandController controller(
        scheduler, [&] { return screen; },
        [&](IslandController& island) {
            return std::make_unique<IslandPanel>(
                engine, QUrl("qrc:/qt/qml/Pennyloft/Alerts/IslandRootView.qml"), &island, islandPanelSize);
        });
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
BENCHMARK(BM_IdleIsland)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
