/*
 * Times how long the mini revenue chart takes to turn bars of segments into its points, on a fixed
 * day of data built once before the loop.
 */
#include "shared/widget/minirevenuechart.h"

#include <benchmark/benchmark.h>

namespace {

struct Segment {
    QString id;
    QString colorHex;
    qint64 amountMinor = 0;
};

struct Bar {
    QDateTime start;
    QList<Segment> segments;
};

// The largest chart drawn: 24 hourly bars of eight apps, recomputed on every redraw.
QList<Bar> dayOfEightApps() {
    QList<Bar> bars;
    const QDateTime start(QDate(2026, 12, 18), QTime(0, 0), Qt::UTC);
    for (int h = 0; h < 24; ++h) {
        Bar bar{start.addSecs(h * 3600), {}};
        for (int app = 0; app < 8; ++app) {
            // Leaves out every third app, shifted by the hour, so bars differ in make-up: hour 0
            // skips apps 0, 3 and 6 and keeps five segments, hour 1 skips 2 and 5 and keeps six.
            if ((h + app) % 3 != 0)
                bar.segments.append({QStringLiteral("app-%1").arg(app), QStringLiteral("#5E5CE6"),
                                     (h + 1) * (app + 1) * 100});
        }
        bars.append(bar);
    }
    return bars;
}

void MiniRevenueChartPoints(benchmark::State& state) {
    const QList<Bar> bars = dayOfEightApps();
    for (auto _ : state)
        benchmark::DoNotOptimize(MiniRevenueChart::points(bars));
}
BENCHMARK(MiniRevenueChartPoints);

} // namespace
