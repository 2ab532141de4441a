/*
 * Times how fast one source's newest sale is found and turned into text in a store crowded with
 * other sources' sales, beside a plain read by id. Both benchmarks share one store, filled on
 * first use in a temporary folder and kept until exit. The watched source's single sale is also
 * the one read by id, so the two times concern the same row and their difference is the cost of
 * the search and the text.
 */
#include "model/saleevent.h"
#include "model/source.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "model/trackedapp.h"
#include "wizard/firsteventwatcher.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// 100,000 sales of five other sources and one sale of the watched draft source.
struct WatchedStore {
    // Declared before the store, so the folder is removed only after the store has been destroyed.
    QTemporaryDir folder;
    std::unique_ptr<Store> store;
    QUuid watched = QUuid::createUuid();

    WatchedStore() {
        // Has to be set before the store is made, for a data path taken from the environment to
        // lead into the temporary folder.
        qputenv("XDG_DATA_HOME", folder.path().toUtf8());
        store = Store::makeSharedContainer(false);
        StoreContext& context = store->mainContext();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        TrackedApp app;
        app.id = QUuid::createUuid();
        app.name = "Tally";
        app.colorHex = "#5E5CE6";
        app.platformRaw = "iOS";
        app.createdAt = now;
        context.insert(app);
        QList<QUuid> sources;
        for (int i = 0; i < 6; ++i) {
            Source source;
            // Index 0 is the watched source; 1 to 5 are the others.
            source.id = i == 0 ? watched : QUuid::createUuid();
            source.appID = app.id;
            source.providerRaw = "stripe";
            source.modeRaw = "webhookOnly";
            source.keychainRef = "source." + source.id.toString();
            source.statusRaw = "waiting";
            source.createdAt = now;
            context.insert(source);
            sources.append(source.id);
        }
        context.write([&] {
            for (int i = 0; i <= 100'000; ++i) {
                SaleEvent sale;
                sale.id = QString("sale-%1").arg(i);
                sale.appID = app.id;
                // The other five take turns and get 20,000 sales each: i = 7 goes to sources[3].
                // Only the last round, i = 100,000, goes to the watched source.
                sale.sourceID = i == 100'000 ? watched : sources[1 + i % 5];
                sale.providerRaw = "stripe";
                sale.kindRaw = "purchase";
                sale.amountMinor = 999;
                sale.currency = "USD";
                sale.amountBaseMinor = 999;
                sale.baseCurrency = "USD";
                sale.environmentRaw = "production";
                // Each sale is a second older than the one before, so the watched sale is the
                // oldest in the store, nearly 28 hours back.
                sale.occurredAt = now.addSecs(-i);
                sale.receivedAt = sale.occurredAt;
                context.insert(sale);
            }
        });
    }

    static WatchedStore& shared() {
        static WatchedStore store;
        return store;
    }
};

// What the first-event row does after each commit: the source's newest sale and its line.
void watcherReread(benchmark::State& state) {
    // Fetched before the loop, so filling the store is not timed.
    WatchedStore& fixture = WatchedStore::shared();
    StoreContext& context = fixture.store->mainContext();
    for (auto _ : state) {
        // The fixture gives the watched source exactly one sale, which the dereference below
        // relies on.
        const std::optional<SaleEvent> sale = context.newestSale(fixture.watched);
        benchmark::DoNotOptimize(FirstEventWatcher::saleLine(*sale, false));
    }
}
BENCHMARK(watcherReread)->Unit(benchmark::kMicrosecond);

// The floor: one sale read by its primary key.
void saleByID(benchmark::State& state) {
    StoreContext& context = WatchedStore::shared().store->mainContext();
    // The id of the last sale inserted, the watched source's own.
    for (auto _ : state)
        benchmark::DoNotOptimize(context.sale(QStringLiteral("sale-100000")));
}
BENCHMARK(saleByID)->Unit(benchmark::kMicrosecond);

} // namespace
