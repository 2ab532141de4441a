#include "core/benchstore.h"

#include "core/fanout/milestonecache.h"
#include "model/ingestedsale.h"
#include "model/saleevent.h"
#include "model/storecontext.h"

#include <benchmark/benchmark.h>

namespace {

IngestedSale announced(const SaleEvent& sale) {
    IngestedSale result;
    result.id = sale.id;
    result.appID = sale.appID.value_or(QUuid());
    result.kind = sale.kind();
    result.amount = sale.amount();
    result.appAmount = sale.amount();
    result.baseAmount = sale.baseAmount();
    result.occurredAt = sale.occurredAt;
    return result;
}

SaleEvent newSale(qint64 serial) {
    SaleEvent sale;
    sale.id = QString("bench-new-%1").arg(serial);
    sale.providerRaw = "stripe";
    sale.kindRaw = "purchase";
    sale.amountMinor = 999;
    sale.currency = "USD";
    sale.amountBaseMinor = 999;
    sale.baseCurrency = "USD";
    sale.environmentRaw = "production";
    sale.occurredAt = BenchStore::now;
    sale.receivedAt = BenchStore::now;
    return sale;
}

// One new sale after the cache holds every other: a count query and constant work. Storing the sale is
// outside the measurement.
void incrementalMilestoneCacheUpdate(benchmark::State& state) {
    BenchStore& bench = BenchStore::withSales(1'000'000, 10'000);
    StoreContext& context = bench.store->mainContext();
    std::optional<MilestoneCache> cache;
    qint64 serial = 0;
    {
        const SaleEvent first = newSale(serial++);
        context.insert(first);
        updateMilestoneCache(cache, announced(first), context, BenchStore::calendar);
    }
    for (auto _ : state) {
        state.PauseTiming();
        const SaleEvent sale = newSale(serial++);
        context.insert(sale);
        const IngestedSale ingested = announced(sale);
        state.ResumeTiming();
        benchmark::DoNotOptimize(updateMilestoneCache(cache, ingested, context, BenchStore::calendar));
    }
    // The kept file must hold the same million sales next time.
    context.write([&] {
        for (qint64 i = 0; i < serial; ++i)
            context.removeSale(QString("bench-new-%1").arg(i));
    });
}
// Storing each sale outside the measurement costs a hundred times the update: a fixed count keeps the
// run short.
BENCHMARK(incrementalMilestoneCacheUpdate)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void milestoneCacheRebuildOverAMillionSales(benchmark::State& state) {
    BenchStore& bench = BenchStore::withSales(1'000'000, 10'000);
    const IngestedSale sale = announced(newSale(-1));
    for (auto _ : state)
        benchmark::DoNotOptimize(MilestoneCache::rebuilt(bench.store->mainContext(), sale.baseAmount.currency,
                                                         BenchStore::calendar));
}
BENCHMARK(milestoneCacheRebuildOverAMillionSales)->Unit(benchmark::kMillisecond);

} // namespace
