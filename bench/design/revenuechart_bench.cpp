/*
 * Times the revenue chart in three stages, which are deriving segments in the model, painting the
 * canvas in full, and repainting it on hover, and sets plain QPainter floors beside the two
 * paints. The model and canvas benchmarks share the data of points() and series(), which must
 * agree on their ids. The floors use no chart code and draw on images of the same 1200 by 280
 * size, so their times can be compared with the canvas's.
 */
#include "design/revenuechartcanvas.h"
#include "design/revenuechartmodel.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>
#include <QVariantList>

#include <benchmark/benchmark.h>

namespace {

const QDateTime firstDay(QDate(2025, 1, 1), QTime(0, 0), QTimeZone("Europe/Berlin"));

// 12 series of 90 daily buckets, as the overview hands a 90-day chart of twelve apps.
QList<SeriesPoint> points() {
    QList<SeriesPoint> list;
    for (int series = 0; series < 12; ++series) {
        // Values repeat every 17 days and scale with the series: the first series starts at 1 * 3
        // * 137 = 411, and the last peaks at 12 * 19 * 137 = 31236.
        for (int day = 0; day < 90; ++day)
            list.append({firstDay.addDays(day), QStringLiteral("S%1").arg(series),
                         qint64((series + 1) * (day % 17 + 3) * 137)});
    }
    return list;
}

// Ids S0 to S11 match the seriesID values in points(). Hues step by 30 from 0 to 330, inside the
// range fromHsv accepts.
QList<RevenueChartModel::Series> series() {
    QList<RevenueChartModel::Series> list;
    for (int i = 0; i < 12; ++i)
        list.append({QStringLiteral("S%1").arg(i), QStringLiteral("App %1").arg(i),
                     QColor::fromHsv(i * 30, 200, 220)});
    return list;
}

// The model is constructed inside the loop, so each pass starts from the raw points and its
// construction is part of the time.
void chartSegments(benchmark::State& state) {
    const QList<SeriesPoint> input = points();
    const QList<RevenueChartModel::Series> all = series();
    for (auto _ : state) {
        RevenueChartModel model(input, all, QStringLiteral("USD"), ChartRange::d90, {});
        benchmark::DoNotOptimize(model.segments().size());
    }
}
BENCHMARK(chartSegments)->Unit(benchmark::kMicrosecond);

// A canvas loaded through its setters with variant maps, and an image of its size to paint on.
struct Canvas {
    RevenueChartCanvas canvas;
    QImage target{1200, 280, QImage::Format_ARGB32_Premultiplied};

    Canvas() {
        QVariantList pointList;
        for (const SeriesPoint& point : points())
            pointList.append(
                QVariantMap{{"date", point.date}, {"seriesID", point.seriesID}, {"value", point.value}});
        QVariantList seriesList;
        for (const RevenueChartModel::Series& entry : series())
            seriesList.append(QVariantMap{{"id", entry.id}, {"name", entry.name}, {"color", entry.color}});
        canvas.setPoints(pointList);
        canvas.setSeries(seriesList);
        canvas.setRange(QStringLiteral("d90"));
        canvas.setSize(QSizeF(1200, 280));
    }
};

// A full paint: grid, labels, twelve areas and lines, from nothing kept.
void chartPaint(benchmark::State& state) {
    Canvas chart;
    bool taller = false;
    for (auto _ : state) {
        // A size change drops the kept picture.
        taller = !taller;
        // The first pass sets 280, the size the canvas already has, but nothing has been painted
        // yet; after that the height alternates between 279 and 280, so each pass brings a real
        // change.
        chart.canvas.setSize(QSizeF(1200, taller ? 280 : 279));
        QPainter painter(&chart.target);
        chart.canvas.paint(&painter);
    }
}
BENCHMARK(chartPaint)->Unit(benchmark::kMillisecond);

// A hover move: the nearest date, the tooltip's rows, and a repaint of the kept picture with rule and dots.
void chartHover(benchmark::State& state) {
    Canvas chart;
    {
        // Painted once untimed, so the loop starts with a kept picture. The inner scope ends this
        // painter before the loop opens another on the same image.
        QPainter painter(&chart.target);
        chart.canvas.paint(&painter);
    }
    double x = 100;
    for (auto _ : state) {
        // Moves the pointer 13 further each pass, from 113 up to 1010, then back to 100, so
        // consecutive hovers differ.
        x = x > 1000 ? 100 : x + 13;
        chart.canvas.hoverAt(x);
        benchmark::DoNotOptimize(chart.canvas.tooltipRows().size());
        QPainter painter(&chart.target);
        chart.canvas.paint(&painter);
    }
}
BENCHMARK(chartHover)->Unit(benchmark::kMicrosecond);

// The floor of a full paint: twelve gradient fills and twelve 2-point antialiased curves of 90 points over
// the whole plot, without the chart's own work.
void areasAndLinesFloor(benchmark::State& state) {
    QImage target(1200, 280, QImage::Format_ARGB32_Premultiplied);
    QList<QPainterPath> curves;
    for (int series = 0; series < 12; ++series) {
        QPainterPath curve;
        for (int day = 0; day < 90; ++day) {
            // Day 89 lands exactly on x = 1150. The y values run from 247.6 for the lowest point
            // to 67.6 for the highest, all above the baseline at 250.
            const QPointF point(day * 1150.0 / 89, 250 - (series + 1) * (day % 17 + 3) * 0.8);
            if (day == 0)
                curve.moveTo(point);
            else
                curve.lineTo(point);
        }
        curves.append(curve);
    }
    for (auto _ : state) {
        target.fill(Qt::transparent);
        QPainter painter(&target);
        for (int series = 0; series < 12; ++series) {
            QLinearGradient fill(0, 4, 0, 250);
            fill.setColorAt(0, QColor(90, 90, 230, 51));
            fill.setColorAt(1, QColor(90, 90, 230, 5));
            // A copy, since the two added edges along the baseline belong to the fill only; the
            // stroke below uses the open curve.
            QPainterPath area = curves[series];
            area.lineTo(1150, 250);
            area.lineTo(0, 250);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.fillPath(area, fill);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.strokePath(curves[series],
                               QPen(QColor(90, 90, 230), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
    }
}
BENCHMARK(areasAndLinesFloor)->Unit(benchmark::kMillisecond);

// The floor of a hover repaint: drawing the kept picture alone.
void imageFloor(benchmark::State& state) {
    QImage source(1200, 280, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialized pixels, so it is filled before being drawn.
    source.fill(Qt::transparent);
    QImage target(1200, 280, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.drawImage(QPointF(0, 0), source);
    }
}
BENCHMARK(imageFloor)->Unit(benchmark::kMicrosecond);

} // namespace
