/*
 * Times buildWidgetSnapshot alone: the store, settings and rates are prepared before the loop. The
 * argument changes only the second count given to withSales while the total stays at a million, so
 * the three timings show what the recent sales cost.
 */
#include "core/benchstore.h"

#include "core/widgetfeed/widgetsnapshotbuilder.h"
#include "model/storecontext.h"
#include "platform/userdefaults.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The snapshot over a store of a million sales, with 1,000, 10,000 or 100,000 of them in the last week.
void buildWidgetSnapshotOverAMillionSales(benchmark::State& state) {
    BenchStore& bench = BenchStore::withSales(1'000'000, static_cast<int>(state.range(0)));
    // Declared before defaults, so the directory is removed only after the settings object is
    // destroyed.
    QTemporaryDir home;
    UserDefaults defaults(QDir(home.path()).filePath("defaults.json"));
    defaults.set("baseCurrency", QString("USD"));
    const FXRates rates = FXRates::fallback();
    for (auto _ : state) {
        WidgetSnapshot snapshot =
            buildWidgetSnapshot(bench.store->mainContext(), rates, BenchStore::now, BenchStore::calendar,
                                {.defaults = defaults, .thumbnail = {}});
        benchmark::DoNotOptimize(snapshot);
    }
}
BENCHMARK(buildWidgetSnapshotOverAMillionSales)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);

} // namespace
