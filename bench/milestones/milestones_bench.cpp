#include "core/benchstore.h"

#include "milestones/goaldraft.h"
#include "milestones/goaleditorrules.h"
#include "milestones/goalpointsloader.h"
#include "milestones/goalstatus.h"
#include "model/fxrates.h"
#include "model/saleevent.h"
#include "model/storecontext.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

const RateTable& rates() {
    return FXRates::fallback().rates;
}

// The points of the kept million-sale store, read once.
const std::vector<GoalEvaluator::Point>& millionPoints() {
    static const std::vector<GoalEvaluator::Point> points =
        GoalPointsLoader::read(BenchStore::withSales(1'000'000, 10'000).store->mainContext());
    return points;
}

// Twenty goals of every period, app and currency the screen meets.
std::vector<RevenueGoal> twentyGoals() {
    const std::vector<TrackedApp>& apps = BenchStore::withSales(1'000'000, 10'000).apps;
    const GoalPeriod periods[] = {GoalPeriod::day,  GoalPeriod::week,    GoalPeriod::month,
                                  GoalPeriod::year, GoalPeriod::quarter, GoalPeriod::allTime};
    const char* currencies[] = {"USD", "EUR", "GBP", "JPY"};
    std::vector<RevenueGoal> goals;
    for (int i = 0; i < 20; ++i) {
        RevenueGoal goal;
        goal.id = QUuid::createUuid();
        if (i % 3 != 0)
            goal.appID = apps[size_t(i) % apps.size()].id;
        goal.setPeriod(periods[i % 6]);
        goal.targetMinor = 1'000'000;
        goal.currency = QString::fromLatin1(currencies[i % 4]);
        goals.push_back(goal);
    }
    return goals;
}

// The whole load, reading on the worker and the store's readers, as the screen awaits it.
void loadPointsOfAMillionSales(benchmark::State& state) {
    BenchStore& bench = BenchStore::withSales(1'000'000, 10'000);
    GoalPointsLoader loader(*bench.store);
    for (auto _ : state) {
        QFuture<GoalPoints> loading = loader.load();
        loading.waitForFinished();
        benchmark::DoNotOptimize(loading.result()->size());
    }
}
BENCHMARK(loadPointsOfAMillionSales)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the main thread spends on one load: starting it, then taking the result and handing the old points
// back to the worker to be freed. The wait between the two is not the main thread's.
void mainThreadShareOfALoad(benchmark::State& state) {
    BenchStore& bench = BenchStore::withSales(1'000'000, 10'000);
    GoalPointsLoader loader(*bench.store);
    GoalPoints held = loader.load().result();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QFuture<GoalPoints> loading = loader.load();
        qint64 spent = timer.nsecsElapsed();
        loading.waitForFinished();
        timer.restart();
        GoalPoints loaded = loading.result();
        std::swap(held, loaded);
        loader.release(std::move(loaded));
        spent += timer.nsecsElapsed();
        state.SetIterationTime(double(spent) / 1e9);
    }
}
// Each iteration waits for a whole load, so a few suffice.
BENCHMARK(mainThreadShareOfALoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The floor under a load: the store's parallel readers visiting every production sale, keeping nothing.
void readMillionSalesAlone(benchmark::State& state) {
    const StoreContext& context = BenchStore::withSales(1'000'000, 10'000).store->mainContext();
    for (auto _ : state) {
        std::vector<qint64> counts(size_t(StoreContext::wholeHistoryReaders()), 0);
        context.forEachSaleFigures(QStringLiteral("production"), [&](int reader, const SaleEvent& sale) {
            counts[size_t(reader)] += sale.amountMinor;
        });
        benchmark::DoNotOptimize(counts);
    }
}
BENCHMARK(readMillionSalesAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

void statusesOfTwentyGoals(benchmark::State& state) {
    const std::vector<GoalEvaluator::Point> points(millionPoints().begin(),
                                                   millionPoints().begin() + state.range(0));
    const std::vector<RevenueGoal> goals = twentyGoals();
    for (auto _ : state)
        benchmark::DoNotOptimize(goalStatuses(goals, points, rates(), BenchStore::now, BenchStore::calendar));
}
BENCHMARK(statusesOfTwentyGoals)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The so-far and previous totals and the suggestions the editor shows after a change of app or period.
void editorTotalsOverAMillionPoints(benchmark::State& state) {
    GoalDraft draft = GoalDraft::newDraft(BenchStore::withSales(1'000'000, 10'000).apps.front().id);
    draft.period = GoalPeriod::month;
    for (auto _ : state)
        benchmark::DoNotOptimize(GoalEditorRules::totals(draft, "EUR", millionPoints(), rates(),
                                                         BenchStore::now, BenchStore::calendar));
}
BENCHMARK(editorTotalsOverAMillionPoints)->Unit(benchmark::kMillisecond);

// The floor under every total: one pass over the points comparing dates alone.
void onePassOverAMillionPoints(benchmark::State& state) {
    const qint64 start = BenchStore::now.addDays(-30).toMSecsSinceEpoch();
    for (auto _ : state) {
        qint64 sum = 0;
        for (const GoalEvaluator::Point& point : millionPoints())
            sum += point.date.toMSecsSinceEpoch() >= start ? point.baseMinor : 0;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(onePassOverAMillionPoints)->Unit(benchmark::kMillisecond);

} // namespace
