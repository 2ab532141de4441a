#include "core/ingest/eventpipeline.h"
#include "model/clock.h"
#include "model/fxservice.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/userdefaults.h"
#include "platform/uuidtext.h"

#include "support/temporaryhome.h"
#include "support/waitfortask.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

// A store file holding 100,000 sales of four apps over two years in three currencies, and a pipeline on it
// with a fresh rate table (no rate requests).
struct PipelineBench {
    TemporaryHome home;
    UserDefaults defaults{QDir(home.configPath()).filePath(QStringLiteral("defaults.json"))};
    std::unique_ptr<Store> store;
    std::unique_ptr<FXService> rates;
    std::unique_ptr<EventPipeline> pipeline;
    QList<Source> sources;
    int nextEvent = 0;

    PipelineBench() {
        QLoggingCategory::setFilterRules(QStringLiteral("pipeline.info=false"));
        const QDateTime now = Clock::system().now();
        defaults.set(QStringLiteral("baseCurrency"), QStringLiteral("EUR"));
        defaults.set(
            FXService::defaultsKey,
            FXService::Table{QStringLiteral("today"), now, {{"EUR", 1.0}, {"USD", 1.08}, {"GBP", 0.85}}}
                .toJson());
        store = Store::makeSharedContainer(false);
        rates = std::make_unique<FXService>(defaults, Clock::system(),
                                            QUrl(QStringLiteral("http://127.0.0.1:9/")));
        pipeline = std::make_unique<EventPipeline>(*store, *rates, defaults, Clock::system());

        StoreContext& records = store->mainContext();
        const QString currencies[] = {QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("GBP")};
        std::mt19937 random(11);
        records.write([&] {
            for (int a = 0; a < 4; ++a) {
                TrackedApp app;
                app.id = QUuid::createUuid();
                app.name = QStringLiteral("App %1").arg(a);
                app.colorHex = QStringLiteral("#3366FF");
                app.platformRaw = QStringLiteral("web");
                app.createdAt = now.addDays(-800);
                records.insert(app);
                Source source;
                source.id = QUuid::createUuid();
                source.appID = app.id;
                source.providerRaw = QStringLiteral("stripe");
                source.modeRaw = QStringLiteral("webhookAndAPI");
                source.keychainRef = QStringLiteral("source.") + uuidText(source.id);
                source.statusRaw = QStringLiteral("connected");
                source.isPrimary = true;
                source.createdAt = app.createdAt;
                records.insert(source);
                sources.append(source);
            }
            for (int i = 0; i < 100'000; ++i) {
                const Source& source = sources[random() % sources.size()];
                SaleEvent sale;
                sale.id = QStringLiteral("seed-%1").arg(i);
                sale.appID = source.appID;
                sale.sourceID = source.id;
                sale.providerRaw = QStringLiteral("stripe");
                sale.kindRaw = QStringLiteral("renewal");
                sale.amountMinor = 100 + random() % 5'000;
                sale.currency = currencies[random() % 3];
                sale.amountBaseMinor = sale.amountMinor;
                sale.baseCurrency = QStringLiteral("EUR");
                sale.environmentRaw = QStringLiteral("production");
                sale.occurredAt = now.addSecs(-qint64(random() % (730 * 86'400)));
                sale.receivedAt = sale.occurredAt;
                sale.dedupeKey = QStringLiteral("inv-%1").arg(i);
                records.insert(sale);
            }
        });
    }

    SaleEventDraft nextDraft() {
        SaleEventDraft draft;
        draft.providerEventID = QStringLiteral("evt_bench_%1").arg(++nextEvent);
        draft.kind = SaleKind::renewal;
        draft.amountMinor = 900;
        draft.currency = QStringLiteral("usd");
        draft.country = QStringLiteral("de");
        draft.occurredAt = Clock::system().now();
        draft.dedupeKey = QStringLiteral("inv-bench-%1").arg(nextEvent);
        return draft;
    }
};

PipelineBench& bench() {
    static PipelineBench instance;
    return instance;
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * double(values.size())))];
}

// One webhook delivery: a batch of one new sale, through the worker thread and back.
void BM_OneDraftBatch(benchmark::State& state) {
    PipelineBench& b = bench();
    std::vector<double> milliseconds;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const auto stored = waitForTask(b.pipeline->ingest({b.nextDraft()}, b.sources[0].id, std::nullopt));
        milliseconds.push_back(double(timer.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(stored);
    }
    state.counters["p50_ms"] = percentile(milliseconds, 0.50);
    state.counters["p99_ms"] = percentile(milliseconds, 0.99);
}
BENCHMARK(BM_OneDraftBatch)->Iterations(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 90-day backfill of one source: 20,000 new sales in one batch.
void BM_BackfillBatch(benchmark::State& state) {
    PipelineBench& b = bench();
    for (auto _ : state) {
        state.PauseTiming();
        QList<SaleEventDraft> drafts;
        for (int i = 0; i < 20'000; ++i)
            drafts.append(b.nextDraft());
        state.ResumeTiming();
        const auto stored = waitForTask(b.pipeline->ingest(std::move(drafts), b.sources[1].id, std::nullopt));
        benchmark::DoNotOptimize(stored);
    }
}
BENCHMARK(BM_BackfillBatch)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
