#include "core/benchstore.h"

#include "core/appmodel.h"
#include "model/csvtext.h"
#include "platform/userdefaults.h"
#include "settings/datasettingsmodel.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// The application model on the bench store of that size, opened once.
AppModel& modelWithSales(int total, int inWindow) {
    static QTemporaryDir home;
    static std::map<int, std::pair<std::unique_ptr<UserDefaults>, std::unique_ptr<AppModel>>> models;
    auto& slot = models[total];
    if (!slot.second) {
        // The bench store points the data folder at its file; the model opens the same one.
        BenchStore::withSales(total, inWindow);
        slot.first = std::make_unique<UserDefaults>(
            QDir(home.path()).filePath(QString("defaults-%1.json").arg(total)));
        slot.second = std::make_unique<AppModel>(*slot.first);
    }
    return *slot.second;
}

// The whole export: the rows and their CSV text made on the tab's worker, then its UTF-8 bytes written into
// the chosen file.
void BM_ExportHundredThousandSales(benchmark::State& state) {
    AppModel& model = modelWithSales(100'000, 1'000);
    DataSettingsModel tab;
    tab.setModel(&model);
    QTemporaryDir folder;
    const QUrl file = QUrl::fromLocalFile(folder.filePath("sales.csv"));
    for (auto _ : state) {
        tab.exportCSV();
        while (tab.exporting())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        tab.exportFinished(file);
    }
    if (tab.exportMessage() != QStringLiteral("Exported."))
        state.SkipWithError("the export failed");
}
BENCHMARK(BM_ExportHundredThousandSales)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

// The floor: reading the rows from the store alone.
void BM_ExportRowsAlone(benchmark::State& state) {
    AppModel& model = modelWithSales(100'000, 1'000);
    for (auto _ : state)
        benchmark::DoNotOptimize(model.exportRows(ExportRange::allTime, true));
}
BENCHMARK(BM_ExportRowsAlone)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

// The other floor: the CSV text of those rows alone.
void BM_ExportCSVTextAlone(benchmark::State& state) {
    const QList<ExportRow> rows = modelWithSales(100'000, 1'000).exportRows(ExportRange::allTime, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(csvText(rows));
}
BENCHMARK(BM_ExportCSVTextAlone)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

// What the tab reads again on every store change.
void BM_StoredCountsOfAMillionSales(benchmark::State& state) {
    AppModel& model = modelWithSales(1'000'000, 10'000);
    DataSettingsModel tab;
    tab.setModel(&model);
    for (auto _ : state)
        tab.reloadCounts();
    if (tab.saleCount() != 1'000'000)
        state.SkipWithError("the store does not hold a million sales");
}
BENCHMARK(BM_StoredCountsOfAMillionSales)->Unit(benchmark::kMicrosecond)->Repetitions(5);

} // namespace
