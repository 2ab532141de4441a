/*
 * Times the sales analytics over made-up points: KPIs, chart buckets, series by provider and by
 * app, app stats, CSV text and bucket start dates. The benchmarks share one fixed clock, one
 * Berlin calendar and inputs that are generated once and kept for the life of the process. Two
 * plain loops, one over points and one over export rows, do almost no work per element and give a
 * baseline for reading the other figures.
 */
#include "model/analytics.h"
#include "model/appstats.h"
#include "model/calendar.h"
#include "model/csvtext.h"
#include "model/kpis.h"

#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Fixed, so that the chart ranges cut the points at the same places in each run. The points are
// dated backwards from here.
const QDateTime now(QDate(2025, 3, 20), QTime(12, 0), Qt::UTC);

// Thirteen months of production sales of three apps, as the screens pass them.
const QList<EventPoint>& history(int count) {
    // Keyed by count, so benchmarks that ask for 100'000 points share one list. QHash does not
    // promise that references survive an insert, so don't hold a returned list while asking for a
    // new count.
    static QHash<int, QList<EventPoint>> made;
    auto it = made.find(count);
    if (it != made.end())
        return *it;
    const QUuid apps[] = {QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
    // One product in five carries stray spaces, and two of the six countries below are not
    // upper-case two-letter codes. Where a computation normalises such texts, that work is part of
    // its time.
    const QString products[] = {QStringLiteral("Pro Monthly"), QStringLiteral("Pro Weekly"),
                                QStringLiteral("Pro Annual"), QStringLiteral("Lifetime"),
                                QStringLiteral(" Pro  ")};
    const QString countries[] = {QStringLiteral("US"), QStringLiteral("de"), QStringLiteral("GB"),
                                 QStringLiteral("FR"), QStringLiteral("JP"), QStringLiteral("usa")};
    // The fixed seed repeats the same draws in each run; just the app ids differ, as they are
    // created at random.
    std::mt19937 random(5);
    QList<EventPoint> points;
    points.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Draws the kinds numbered 0 to 8, so renumbering the enum changes the mix of sales and
        // reversals.
        const SaleKind kind = SaleKind(random() % 9);
        const qint64 magnitude = 100 + qint64(random() % 5'000);
        // The points are not in date order: each lies between 0 and just under 395 days before
        // `now`. Amounts run from 100 to 5,099, negated for reversals. The braces also fix the
        // order of the draws, as a braced list is evaluated left to right.
        points.append({now.addSecs(-qint64(random() % (395 * 86'400))), apps[random() % 3],
                       ProviderKind(random() % 12), kind, isReversal(kind) ? -magnitude : magnitude,
                       countries[random() % 6], products[random() % 5]});
    }
    return *made.insert(count, points);
}

const Calendar& calendar() {
    // Berlin has summer time, so the thirteen months contain one day of 23 hours and one of 25,
    // and day boundaries can't be found by adding 86,400 seconds.
    static const Calendar berlin(QTimeZone("Europe/Berlin"), Qt::Monday);
    return berlin;
}

// The floor: one pass reading every point's date and amount.
void plainPass(benchmark::State& state) {
    const QList<EventPoint>& points = history(int(state.range(0)));
    for (auto _ : state) {
        qint64 sum = 0;
        // The XOR makes both fields necessary to the result, which has no meaning itself. Even
        // 500,000 terms of about 1.7e12 sum to about 8.7e17, well within qint64.
        for (const EventPoint& point : points)
            sum += point.amount ^ point.date.toMSecsSinceEpoch();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(plainPass)->Arg(50'000)->Arg(100'000)->Arg(500'000)->Unit(benchmark::kMillisecond);

void kpis(benchmark::State& state) {
    // Fetched before the loop, so generating the points is not timed.
    const QList<EventPoint>& points = history(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(computeKPIs(points, now, calendar()));
}
BENCHMARK(kpis)->Arg(50'000)->Arg(500'000)->Unit(benchmark::kMillisecond);

void bucketTotals(benchmark::State& state) {
    const QList<EventPoint>& points = history(100'000);
    for (auto _ : state)
        benchmark::DoNotOptimize(Analytics::bucketTotals(points, ChartRange::d90, now, calendar()));
}
BENCHMARK(bucketTotals)->Unit(benchmark::kMillisecond);

void providerSeries(benchmark::State& state) {
    const QList<EventPoint>& points = history(100'000);
    // The ids are the providers' stored texts, one for each case that allCases returns, and are
    // built ahead of the timing.
    QStringList ids;
    for (ProviderKind kind : allCases<ProviderKind>())
        ids.append(storedText(kind));
    for (auto _ : state)
        benchmark::DoNotOptimize(Analytics::providerSeries(points, ChartRange::d90, ids, now, calendar()));
}
BENCHMARK(providerSeries)->Unit(benchmark::kMillisecond);

void appSeries(benchmark::State& state) {
    const QList<EventPoint>& points = history(100'000);
    // Starts with an id that is no app's UUID text. The real ids follow in upper case without
    // braces, and a total that has no app goes by "other".
    QStringList ids = {QStringLiteral("none")};
    for (const auto& [app, total] : Analytics::totalsByApp(points))
        ids.append(app ? app->toString(QUuid::WithoutBraces).toUpper() : QStringLiteral("other"));
    for (auto _ : state)
        benchmark::DoNotOptimize(Analytics::appSeries(points, ChartRange::m12, ids, now, calendar()));
}
BENCHMARK(appSeries)->Unit(benchmark::kMillisecond);

void appStats(benchmark::State& state) {
    const QList<EventPoint>& points = history(100'000);
    for (auto _ : state)
        benchmark::DoNotOptimize(computeAppStats(points, std::nullopt));
}
BENCHMARK(appStats)->Unit(benchmark::kMillisecond);

const QList<ExportRow>& exportRows() {
    // The lambda is called on the spot, so the list can be filled in a loop and still be const.
    // Row ids are random but have a constant 36 characters, which keeps the text's size the same
    // between runs.
    static const QList<ExportRow> rows = [] {
        QList<ExportRow> made;
        for (const EventPoint& point : history(100'000)) {
            // The comma in the app name is one that CSV has to quote. The second amount is nine
            // tenths in integer arithmetic, cut toward zero: 105 gives 94 and -105 gives -94.
            made.append({QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                         point.date,
                         point.date.addSecs(3),
                         QStringLiteral("Kite, the app"),
                         displayName(point.provider),
                         storedText(point.kind),
                         QStringLiteral("production"),
                         {point.amount, QStringLiteral("USD")},
                         {point.amount * 9 / 10, QStringLiteral("EUR")},
                         point.country,
                         point.product});
        }
        return made;
    }();
    return rows;
}

// The floor for the export: one pass touching every row's texts and amounts.
void plainRowPass(benchmark::State& state) {
    for (auto _ : state) {
        qint64 sum = 0;
        for (const ExportRow& row : exportRows())
            sum += row.amount.minor + row.id.size() + row.app.size() + row.occurredAt.toMSecsSinceEpoch();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(plainRowPass)->Unit(benchmark::kMillisecond);

void csv(benchmark::State& state) {
    // Taken before the loop, so building the rows isn't timed even when this benchmark runs alone.
    const QList<ExportRow>& rows = exportRows();
    for (auto _ : state)
        benchmark::DoNotOptimize(csvText(rows));
}
BENCHMARK(csv)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The argument is the chart range's number. DenseRange includes both ends, so there are five runs,
// 0 to 4; none of them reads any points.
void starts(benchmark::State& state) {
    const ChartRange range = ChartRange(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(bucketStarts(range, now, calendar()));
}
BENCHMARK(starts)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

} // namespace
