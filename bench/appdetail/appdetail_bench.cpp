/*
 * Times the app detail screen against a store of a million sales, next to the bare cost of reading
 * the same sales through the store and through SQLite. The benchmarks share one Fixture, filled on
 * first use, so sales and names written by one stay visible to those that run after it. A screen
 * is an AppDetailModel that gets the AppModel and then an app's id; its figures come from a read
 * that ends with figuresChanged. Benchmarks that need those figures go through awaitFigures, while
 * the others time just the calls they make.
 */
#include "appdetail/appdetailmodel.h"
#include "appdetail/appheadermodel.h"
#include "appdetail/appstatsmodel.h"
#include "core/appmodel.h"
#include "model/calendar.h"
#include "model/productionevents.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/userdefaults.h"
#include "platform/uuidtext.h"
#include "support/mainthreadtime.h"
#include "support/pipelinesales.h"
#include "support/stepfloor.h"
#include "support/temporaryhome.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <random>

namespace {

// One store file of 1,000,000 sales: an app with 10,000 production sales in the screen's window, one with
// 100,000, and the rest spread over ten other apps, older sales and the sandbox. Built once.
struct Fixture {
    // The order of these members matters: defaults takes its path from home and model is built on
    // defaults. Destruction runs in reverse, so the model goes before the settings and the folder
    // it works with.
    TemporaryHome home;
    UserDefaults defaults{QDir(home.configPath()).filePath("pennyloft/defaults.json")};
    std::unique_ptr<AppModel> model;
    QUuid small;
    QUuid large;

    Fixture() {
        defaults.set(QStringLiteral("baseCurrency"), QStringLiteral("USD"));
        model = std::make_unique<AppModel>(defaults);
        StoreContext& context = model->store().mainContext();
        std::vector<QUuid> apps;
        // Apps 0 and 1 become the small and large ones, and apps 2 to 11 share the remaining
        // 890,000 sales.
        for (int i = 0; i < 12; ++i) {
            TrackedApp app{.id = QUuid::createUuid(),
                           .name = QStringLiteral("App %1").arg(i),
                           .colorHex = QStringLiteral("#5E5CE6"),
                           .platformRaw = QStringLiteral("iOS"),
                           .createdAt = QDateTime::currentDateTimeUtc(),
                           .sortIndex = i,
                           .currencyCode = QStringLiteral("USD")};
            context.insert(app);
            for (const char* provider : {"stripe", "paddle"})
                context.insert(Source{.id = QUuid::createUuid(),
                                      .appID = app.id,
                                      .providerRaw = provider,
                                      .modeRaw = QStringLiteral("webhookOnly"),
                                      .keychainRef = QUuid::createUuid().toString(),
                                      .statusRaw = QStringLiteral("connected"),
                                      .createdAt = QDateTime::currentDateTimeUtc()});
            apps.push_back(app.id);
        }
        small = apps[0];
        large = apps[1];
        const char* countries[] = {"US", "DE", "GB", "FR", "JP", "CA", "BR", "IN"};
        const char* kinds[] = {"purchase", "renewal", "subscriptionStarted", "trialStarted", "refund"};
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // 395 days in seconds, 34,128,000. The LL suffix keeps the products below in 64 bits.
        const qint64 window = 395LL * 86400;
        // The fixed seed repeats the same sequence of draws in each run, though the app ids and
        // the current time still differ.
        std::mt19937 random(7);
        // All the inserts go through a single write call instead of a million separate ones.
        context.write([&] {
            for (int i = 0; i < 1'000'000; ++i) {
                // The index decides the app, which makes the two sizes exact: 0 to 9,999 go to
                // small, 10,000 to 109,999 to large, and from 110,000 on a draw picks one of the
                // other ten.
                const QUuid& appID = i < 10'000 ? small : i < 110'000 ? large : apps[2 + random() % 10];
                // The index test keeps the sales of small and large out of the older third; the
                // sandbox choice below has the same guard. Their counts therefore stay at 10,000
                // and 100,000 production sales.
                const bool old = i >= 110'000 && random() % 3 == 0;
                const qint64 minor = 100 + qint64(random() % 5000);
                // A recent sale lies 0 to just under 395 days back, an old one 395 to just under
                // 790 days.
                const QDateTime at =
                    now.addSecs(-(old ? window + qint64(random() % window) : qint64(random() % window)));
                context.insert(SaleEvent{
                    .id = QStringLiteral("sale-%1").arg(i),
                    .appID = appID,
                    .providerRaw = QString::fromLatin1(random() % 2 ? "stripe" : "paddle"),
                    .kindRaw = QString::fromLatin1(kinds[random() % 5]),
                    .amountMinor = minor,
                    .currency = QString::fromLatin1(random() % 4 ? "USD" : "EUR"),
                    .amountBaseMinor = minor,
                    .baseCurrency = QStringLiteral("USD"),
                    .country = QString::fromLatin1(countries[random() % 8]),
                    .productName = QStringLiteral("Product %1").arg(random() % 9),
                    .environmentRaw =
                        QString::fromLatin1(i >= 110'000 && random() % 5 == 0 ? "sandbox" : "production"),
                    .occurredAt = at,
                    .receivedAt = at});
            }
        });
    }
};

// The static is built by the first caller. The benchmarks reach it before their loops start, so
// filling the store is not part of a measured time, and repeated runs of a function reuse it.
Fixture& fixture() {
    static Fixture instance;
    return instance;
}

// Runs several rounds because handling one event can queue another. It takes what is pending and
// does not wait for a worker that is still reading; awaitFigures does that.
void settle() {
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
}

// Times creating the model, handing it the app and asking for kpis() once, without waiting for
// loading() to end. The model's destruction at the end of each turn is counted too.
void openScreen(benchmark::State& state, const QUuid& appID) {
    Fixture& f = fixture();
    for (auto _ : state) {
        AppDetailModel detail;
        detail.setAppModel(f.model.get());
        detail.setAppIDText(uuidText(appID));
        benchmark::DoNotOptimize(detail.kpis());
    }
}

// The floor: reading the window's sales alone.
void readSales(benchmark::State& state, const QUuid& appID) {
    Fixture& f = fixture();
    // Taken once before the loop, so that each iteration reads the same range of sales.
    const QDateTime cutoff = productionEventsCutoff(QDateTime::currentDateTimeUtc(), Calendar::current());
    for (auto _ : state)
        benchmark::DoNotOptimize(f.model->store().mainContext().productionAppSales(appID, cutoff));
}

// The floor under that read: the same query stepped through SQLite alone.
void readSalesStep(benchmark::State& state, const QUuid& appID) {
    // This text must outlive the statement's use, since it is bound below without a copy. As a
    // local of the function that calls stepFloor, it does.
    const QByteArray app = uuidText(appID).toUtf8();
    const qint64 cutoff =
        productionEventsCutoff(QDateTime::currentDateTimeUtc(), Calendar::current()).toMSecsSinceEpoch();
    // The unary plus before environment_raw keeps SQLite from using an index on that column, which
    // leaves the app and time conditions to steer the search.
    stepFloor(
        state,
        "SELECT occurred_at, app_id, provider_raw, kind_raw, amount_minor, currency, amount_base_minor, "
        "base_currency, country, product_name FROM sale_event WHERE app_id = ? AND occurred_at >= ? AND "
        "+environment_raw = 'production' ORDER BY occurred_at",
        [&](sqlite3_stmt* statement) {
            // SQLite counts parameters from 1. SQLITE_STATIC tells it to keep the pointer instead
            // of copying the bytes.
            sqlite3_bind_text(statement, 1, app.constData(), int(app.size()), SQLITE_STATIC);
            sqlite3_bind_int64(statement, 2, cutoff);
        });
}

// Waits until the screen shows figures of its latest read.
void awaitFigures(AppDetailModel& detail) {
    // A model that has already finished may send no further figuresChanged, so the wait is entered
    // just while a read is under way.
    if (detail.loading())
        waitFor(&detail, &AppDetailModel::figuresChanged, [&] { return !detail.loading(); });
}

// Opening the screen of the app with 100,000 sales: the main thread's own CPU time from creating the
// screen's model until it shows the figures (the worker's read and derivation are not the main thread's),
// and as "finalMs" the wall time until then.
void BM_OpenAppScreen100k(benchmark::State& state) {
    Fixture& f = fixture();
    double wall = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        // Two clocks run side by side: the thread's CPU time leaves out the time it sleeps while
        // the worker reads, and the QElapsedTimer includes it.
        const double start = threadSeconds();
        AppDetailModel detail;
        detail.setAppModel(f.model.get());
        detail.setAppIDText(uuidText(f.large));
        awaitFigures(detail);
        // With UseManualTime this value, in seconds, is the iteration's time. It is taken before
        // detail goes out of scope, so tearing the screen down is not counted.
        state.SetIterationTime(threadSeconds() - start);
        // Nanoseconds to milliseconds: 2,500,000 ns adds 2.5.
        wall += double(clock.nsecsElapsed()) / 1e6;
    }
    state.counters["finalMs"] = wall / double(state.iterations());
}

// One production sale of that app stored by the pipeline's own connection while its screen is open, and
// the revision bump that follows an ingest: the main thread's CPU time from the commit until the screen
// shows the new figures, the 0.4 s of the bump's wait excepted (the main thread sleeps through it).
void BM_NewSaleWithAppScreenOpen(benchmark::State& state) {
    Fixture& f = fixture();
    AppDetailModel detail;
    detail.setAppModel(f.model.get());
    detail.setAppIDText(uuidText(f.large));
    // The first read must be complete before today's total is taken below, or the sales already
    // stored would later look like growth.
    awaitFigures(detail);
    PipelineSales sales(f.model->store(), QStringLiteral("screen-new-"));
    const qint64 before = PipelineSales::today(detail.kpis());
    for (auto _ : state) {
        // The sale is committed before the clock starts, so writing it is not measured.
        sales.sellOne(f.large);
        const double start = threadSeconds();
        f.model->scheduleRevisionBump();
        // awaitFigures would not do here: the bump is only scheduled, so loading() can still be
        // false and it would return at once.
        waitFor(&detail, &AppDetailModel::figuresChanged, [&] { return !detail.loading(); });
        state.SetIterationTime(threadSeconds() - start);
    }
    // Compares growth, not the total, because the store already holds sales of today. Three sales
    // of 500 must raise the figure by exactly 1,500; otherwise the run is reported as an error.
    if (PipelineSales::today(detail.kpis()) - before != sales.soldMinor())
        state.SkipWithError("the screen missed a sale");
}

void BM_OpenScreen10k(benchmark::State& state) {
    openScreen(state, fixture().small);
}
void BM_ReadSales10k(benchmark::State& state) {
    readSales(state, fixture().small);
}
void BM_OpenScreen100k(benchmark::State& state) {
    openScreen(state, fixture().large);
}
void BM_ReadSales100k(benchmark::State& state) {
    readSales(state, fixture().large);
}
void BM_ReadSales100kStepFloor(benchmark::State& state) {
    fixture();
    readSalesStep(state, fixture().large);
}

// Argument 0 takes the small app and 1 the large one. The turns alternate today, allTime, today,
// so consecutive calls set different periods, and just the setPeriod call is timed.
void BM_SwitchPeriod(benchmark::State& state) {
    Fixture& f = fixture();
    AppDetailModel detail;
    detail.setAppModel(f.model.get());
    detail.setAppIDText(uuidText(state.range(0) ? f.large : f.small));
    awaitFigures(detail);
    const QString periods[] = {QStringLiteral("today"), QStringLiteral("allTime")};
    int turn = 0;
    for (auto _ : state)
        detail.stats()->setPeriod(periods[turn++ % 2]);
}

// Works like BM_SwitchPeriod, with the range alternating between d7 and m12 on a screen whose
// figures are already loaded.
void BM_SwitchRange(benchmark::State& state) {
    Fixture& f = fixture();
    AppDetailModel detail;
    detail.setAppModel(f.model.get());
    detail.setAppIDText(uuidText(state.range(0) ? f.large : f.small));
    awaitFigures(detail);
    const QString ranges[] = {QStringLiteral("d7"), QStringLiteral("m12")};
    int turn = 0;
    for (auto _ : state)
        detail.setRange(ranges[turn++ % 2]);
}

// A keystroke writes the name, and the screen reads the app back once the store announces it.
void BM_NameKeystroke(benchmark::State& state) {
    Fixture& f = fixture();
    AppDetailModel detail;
    detail.setAppModel(f.model.get());
    detail.setAppIDText(uuidText(f.small));
    // Clears the events left from opening the screen, so they do not fall into the first
    // keystroke's time.
    settle();
    int turn = 0;
    for (auto _ : state) {
        // The counter gives consecutive turns different names. The settle() that follows is timed
        // as well, since the reading back happens while events are handled.
        detail.header()->setName(QStringLiteral("App %1").arg(turn++));
        settle();
    }
}

} // namespace

BENCHMARK(BM_ReadSales10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenScreen10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSales100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenScreen100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSales100kStepFloor)->Unit(benchmark::kMillisecond);
// The iteration count is fixed because the library would otherwise choose it from the reported CPU
// time, which leaves out the waiting. The next benchmark sleeps 0.4 s or more per turn, so a count
// chosen that way could run very long.
BENCHMARK(BM_OpenAppScreen100k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_NewSaleWithAppScreenOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_SwitchPeriod)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchRange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameKeystroke)->Unit(benchmark::kMillisecond);
