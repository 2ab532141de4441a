#include "core/appmodel.h"
#include "dashboards/feedsales.h"
#include "dashboards/livefeedmodel.h"
#include "dashboards/overviewmodel.h"
#include "dashboards/recentsalesmodel.h"
#include "design/salerowsmodel.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/userdefaults.h"
#include "support/mainthreadtime.h"
#include "support/millionsales.h"
#include "support/pipelinesales.h"
#include "support/stepfloor.h"
#include "support/temporaryhome.h"

#include <QDir>
#include <QElapsedTimer>
#include <SQLiteCpp/Database.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>

namespace {

// One store file of the million sales. Built once.
struct Fixture {
    TemporaryHome home;
    UserDefaults defaults{QDir(home.configPath()).filePath("pennyloft/defaults.json")};
    std::unique_ptr<AppModel> model;

    Fixture() {
        defaults.set(QStringLiteral("baseCurrency"), QStringLiteral("USD"));
        copyKeptMillionSales();
        model = std::make_unique<AppModel>(defaults);
        storeMillionSales(model->store().mainContext());
    }

    static Fixture& shared() {
        static Fixture fixture;
        return fixture;
    }
};

// Waits until the overview shows figures of its latest read.
void awaitFigures(OverviewModel& overview) {
    if (overview.loading())
        waitFor(&overview, &OverviewModel::changed, [&] { return !overview.loading(); });
}

// The worker's derivation alone, from points already read: the part of a rebuild above its read.
void overviewDeriveAlone(benchmark::State& state) {
    StoreContext& context = Fixture::shared().model->store().mainContext();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const std::vector<TrackedApp> apps = context.apps();
    const QList<EventPoint> points = context.productionEventPoints(now.addMonths(-13));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            OverviewFigures::derive(apps, points, ChartRange::d30, now, Calendar::current(), Appearance{}));
}
BENCHMARK(overviewDeriveAlone)->Unit(benchmark::kMillisecond);

// A whole rebuild, read and derived on the worker, until its figures are shown.
void overviewRebuild(benchmark::State& state) {
    Fixture& fixture = Fixture::shared();
    OverviewModel overview;
    overview.setAppModel(fixture.model.get());
    awaitFigures(overview);
    for (auto _ : state) {
        overview.reload();
        awaitFigures(overview);
    }
    state.counters["points"] = double(overview.kpis().size());
}
BENCHMARK(overviewRebuild)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening a screen: the main thread's own CPU time from creating the screen's model until `open` returns
// with it showing its figures (the worker's read is not the main thread's), and as "finalMs" the wall time
// until then. The model is destroyed untimed.
template <typename Open> void timeOpening(benchmark::State& state, Open open) {
    double wall = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double start = threadSeconds();
        open([&] {
            state.SetIterationTime(threadSeconds() - start);
            wall += double(clock.nsecsElapsed()) / 1e6;
        });
    }
    state.counters["finalMs"] = wall / double(state.iterations());
}

// Opening the overview on the 100,000 sales of the window.
void BM_OpenOverview100k(benchmark::State& state) {
    Fixture& fixture = Fixture::shared();
    timeOpening(state, [&](auto shown) {
        OverviewModel overview;
        overview.setAppModel(fixture.model.get());
        awaitFigures(overview);
        shown();
    });
}
BENCHMARK(BM_OpenOverview100k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// One production sale stored by the pipeline's own connection while the overview is open: the main
// thread's CPU time from the commit until the overview shows the new figures.
void BM_NewSaleWithOverviewOpen(benchmark::State& state) {
    Fixture& fixture = Fixture::shared();
    OverviewModel overview;
    overview.setAppModel(fixture.model.get());
    awaitFigures(overview);
    PipelineSales sales(fixture.model->store(), QStringLiteral("overview-new-"));
    const QUuid app = fixture.model->store().mainContext().apps().front().id;
    const qint64 before = PipelineSales::today(overview.kpis());
    for (auto _ : state) {
        sales.sellOne(app);
        const double start = threadSeconds();
        waitFor(&overview, &OverviewModel::changed, [&] { return !overview.loading(); });
        state.SetIterationTime(threadSeconds() - start);
    }
    if (PipelineSales::today(overview.kpis()) - before != sales.soldMinor())
        state.SkipWithError("the overview missed a sale");
}
BENCHMARK(BM_NewSaleWithOverviewOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void overviewRangeChange(benchmark::State& state) {
    Fixture& fixture = Fixture::shared();
    OverviewModel overview;
    overview.setAppModel(fixture.model.get());
    awaitFigures(overview);
    bool week = false;
    for (auto _ : state) {
        week = !week;
        overview.setRange(week ? QStringLiteral("d7") : QStringLiteral("d90"));
    }
}
BENCHMARK(overviewRangeChange)->Unit(benchmark::kMillisecond);

// Waits until the feed shows the rows of its latest read.
void awaitRows(LiveFeedModel& feed) {
    if (feed.loading())
        waitFor(&feed, &LiveFeedModel::changed, [&] { return !feed.loading(); });
}

// The relative times of a screenful of rows, which are written when a row is drawn.
void drawScreenful(SaleRowsModel* rows) {
    for (int row = 0; row < std::min(rows->rowCount(), 20); ++row)
        benchmark::DoNotOptimize(rows->data(rows->index(row), SaleRowsModel::RelaxedTimeRole));
}

// The newest 1000 read again and turned into rows on the worker, then filtered, grouped, summed and diffed
// here, until a screenful is drawn: the wall time of a whole requery.
void feedRequery(benchmark::State& state) {
    Fixture& fixture = Fixture::shared();
    LiveFeedModel feed;
    feed.setAppModel(fixture.model.get());
    feed.setProviderFilter(QStringLiteral("stripe"));
    awaitRows(feed);
    SaleRowsModel* rows = feed.rows();
    for (auto _ : state) {
        feed.reload();
        awaitRows(feed);
        drawScreenful(rows);
    }
    state.counters["rows"] = rows->rowCount();
}
BENCHMARK(feedRequery)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening the live feed on the million sales, until its rows are shown and a screenful is drawn.
void BM_OpenFeed(benchmark::State& state) {
    Fixture& fixture = Fixture::shared();
    timeOpening(state, [&](auto shown) {
        LiveFeedModel feed;
        feed.setAppModel(fixture.model.get());
        awaitRows(feed);
        drawScreenful(feed.rows());
        shown();
    });
}
BENCHMARK(BM_OpenFeed)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// One sale stored by the pipeline's own connection while the live feed is open: the main thread's CPU
// time from the commit until the feed lists it and a screenful is drawn.
void BM_NewSaleWithFeedOpen(benchmark::State& state) {
    Fixture& fixture = Fixture::shared();
    LiveFeedModel feed;
    feed.setAppModel(fixture.model.get());
    awaitRows(feed);
    PipelineSales sales(fixture.model->store(), QStringLiteral("feed-new-"));
    const QUuid app = fixture.model->store().mainContext().apps().front().id;
    SaleRowsModel* rows = feed.rows();
    int sold = 0;
    bool missed = false;
    for (auto _ : state) {
        sales.sellOne(app);
        const QString id = QStringLiteral("feed-new-%1").arg(++sold);
        const double start = threadSeconds();
        waitFor(&feed, &LiveFeedModel::changed, [&] { return !feed.loading() && rows->firstID() == id; });
        drawScreenful(rows);
        state.SetIterationTime(threadSeconds() - start);
        missed = missed || rows->firstID() != id;
    }
    if (missed)
        state.SkipWithError("the feed missed a sale");
}
BENCHMARK(BM_NewSaleWithFeedOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void recentEight(benchmark::State& state) {
    Fixture& fixture = Fixture::shared();
    RecentSalesModel recent;
    recent.setAppModel(fixture.model.get());
    for (auto _ : state)
        recent.reload();
}
BENCHMARK(recentEight)->Unit(benchmark::kMicrosecond);

// The floor of a feed re-query: reading the newest 1000 sales alone.
void newestThousandFloor(benchmark::State& state) {
    StoreContext& context = Fixture::shared().model->store().mainContext();
    for (auto _ : state)
        benchmark::DoNotOptimize(context.newestSales(1000).size());
}
BENCHMARK(newestThousandFloor)->Unit(benchmark::kMillisecond);

// The worker's part of a feed requery alone: the newest 1000 read and turned into rows, on the window's
// connection.
void feedSalesLoadAlone(benchmark::State& state) {
    Fixture& fixture = Fixture::shared();
    const FeedSales::Terms terms{fixture.model->fxRates(), QStringLiteral("USD"), Calendar::current()};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            FeedSales::load(fixture.model->store().mainContext(), LiveFeedModel::limit, terms).rows.size());
}
BENCHMARK(feedSalesLoadAlone)->Unit(benchmark::kMillisecond);

// The floor of an overview rebuild: reading the window's points alone.
void windowPointsFloor(benchmark::State& state) {
    StoreContext& context = Fixture::shared().model->store().mainContext();
    const QDateTime since = QDateTime::currentDateTimeUtc().addMonths(-13);
    for (auto _ : state)
        benchmark::DoNotOptimize(context.productionEventPoints(since).size());
}
BENCHMARK(windowPointsFloor)->Unit(benchmark::kMillisecond);

// The floor under that read: the same query stepped through SQLite alone.
void windowPointsStepFloor(benchmark::State& state) {
    Fixture::shared();
    const qint64 since = QDateTime::currentDateTimeUtc().addMonths(-13).toMSecsSinceEpoch();
    stepFloor(
        state,
        "SELECT occurred_at, app_id, provider_raw, kind_raw, amount_base_minor, country, product_name "
        "FROM sale_event WHERE environment_raw = 'production' AND occurred_at >= ? ORDER BY occurred_at",
        [&](sqlite3_stmt* statement) { sqlite3_bind_int64(statement, 1, since); });
}
BENCHMARK(windowPointsStepFloor)->Unit(benchmark::kMillisecond);

// A second connection to the benchmark's store file, for changes the store itself never makes.
SQLite::Database storeFile() {
    return SQLite::Database(benchStoreFile().toStdString(), SQLite::OPEN_READWRITE, 5000);
}

// Whether the overview's read earns an index of its own: a partial index of production sales that holds
// every column of an event point, so that the window is read from the index alone. Made on the benchmark's
// store for the benchmarks that ask for it, and dropped again.
class CoveringPointsIndex {
public:
    CoveringPointsIndex() {
        SQLite::Database database = storeFile();
        const qint64 before = bytes(database);
        database.exec(
            "CREATE INDEX bench_production_points ON sale_event (occurred_at, app_id, provider_raw, "
            "kind_raw, amount_base_minor, country, product_name) WHERE environment_raw = 'production'");
        m_megabytes = double(bytes(database) - before) / 1e6;
    }
    ~CoveringPointsIndex() { storeFile().exec("DROP INDEX bench_production_points"); }
    CoveringPointsIndex(const CoveringPointsIndex&) = delete;
    CoveringPointsIndex& operator=(const CoveringPointsIndex&) = delete;

    double megabytes() const { return m_megabytes; }

private:
    // The pages in use: the index reuses the pages a dropped one freed.
    static qint64 bytes(SQLite::Database& database) {
        const qint64 pages = database.execAndGet("PRAGMA page_count").getInt64() -
                             database.execAndGet("PRAGMA freelist_count").getInt64();
        return pages * database.execAndGet("PRAGMA page_size").getInt64();
    }
    double m_megabytes = 0;
};

void overviewRebuildWithCoveringIndex(benchmark::State& state) {
    Fixture& fixture = Fixture::shared();
    CoveringPointsIndex index;
    OverviewModel overview;
    overview.setAppModel(fixture.model.get());
    awaitFigures(overview);
    for (auto _ : state) {
        overview.reload();
        awaitFigures(overview);
    }
    state.counters["indexMB"] = index.megabytes();
}
BENCHMARK(overviewRebuildWithCoveringIndex)->Unit(benchmark::kMillisecond)->UseRealTime();

void windowPointsFloorWithCoveringIndex(benchmark::State& state) {
    Fixture& fixture = Fixture::shared();
    CoveringPointsIndex index;
    StoreContext& context = fixture.model->store().mainContext();
    const QDateTime since = QDateTime::currentDateTimeUtc().addMonths(-13);
    for (auto _ : state)
        benchmark::DoNotOptimize(context.productionEventPoints(since).size());
}
BENCHMARK(windowPointsFloorWithCoveringIndex)->Unit(benchmark::kMillisecond);

// What the index would cost the pipeline: 1000 new production sales written in one transaction into the
// million-sale store, without (0) and with (1) the covering index; the sales are deleted again untimed.
void insertThousandSales(benchmark::State& state) {
    Fixture& fixture = Fixture::shared();
    std::optional<CoveringPointsIndex> index;
    if (state.range(0))
        index.emplace();
    StoreContext& context = fixture.model->store().mainContext();
    const QUuid app = context.apps().front().id;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    int batch = 0;
    for (auto _ : state) {
        ++batch;
        context.write([&] {
            for (int i = 0; i < 1000; ++i) {
                SaleEvent sale;
                sale.id = QStringLiteral("insert-%1-%2").arg(batch).arg(i);
                sale.appID = app;
                sale.providerRaw = QStringLiteral("stripe");
                sale.kindRaw = QStringLiteral("renewal");
                sale.amountMinor = 100 + i;
                sale.currency = QStringLiteral("USD");
                sale.amountBaseMinor = sale.amountMinor;
                sale.baseCurrency = QStringLiteral("USD");
                sale.country = QStringLiteral("US");
                sale.productName = QStringLiteral("Pro Monthly");
                sale.environmentRaw = QStringLiteral("production");
                sale.occurredAt = now.addSecs(-i);
                sale.receivedAt = now;
                context.insert(sale);
            }
        });
        state.PauseTiming();
        // A range of the key, which its index serves; LIKE would scan the million rows.
        storeFile().exec("DELETE FROM sale_event WHERE id >= 'insert-' AND id < 'insert.'");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(insertThousandSales)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
