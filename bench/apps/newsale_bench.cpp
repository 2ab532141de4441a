#include "app/sidebarappsmodel.h"
#include "apps/appslistmodel.h"
#include "core/appmodel.h"
#include "platform/userdefaults.h"
#include "support/mainthreadtime.h"
#include "support/millionsales.h"
#include "support/pipelinesales.h"
#include "support/temporaryhome.h"

#include <QDir>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

// One store file of the million sales, the sidebar on its all-time totals. Built once.
struct MillionSales {
    TemporaryHome home;
    UserDefaults defaults{QDir(home.configPath()).filePath("pennyloft/defaults.json")};
    std::unique_ptr<AppModel> model;
    std::vector<QUuid> apps;

    MillionSales() {
        defaults.set(QStringLiteral("baseCurrency"), QStringLiteral("USD"));
        defaults.set(QStringLiteral("sidebarRevenuePeriod"), QStringLiteral("allTime"));
        copyKeptMillionSales();
        model = std::make_unique<AppModel>(defaults);
        apps = storeMillionSales(model->store().mainContext());
    }

    static MillionSales& shared() {
        static MillionSales fixture;
        return fixture;
    }
};

// One production sale stored by the pipeline's own connection, and the revision bump that follows an
// ingest, `state.iterations()` times: the main thread's CPU time from each commit until `shown()` holds
// after `changed`, the 0.4 s of the bump's wait excepted (the main thread sleeps through it); as "finalMs"
// the wall time from the bump until then. `total()` must grow by each sale.
template <typename Model, typename Signal, typename Shown, typename Total>
void newSales(benchmark::State& state, Model& model, Signal changed, Shown shown, Total total,
              const QString& prefix) {
    MillionSales& f = MillionSales::shared();
    PipelineSales sales(f.model->store(), prefix);
    const qint64 before = total();
    double wall = 0;
    for (auto _ : state) {
        sales.sellOne(f.apps.front());
        const double start = threadSeconds();
        f.model->scheduleRevisionBump();
        QElapsedTimer clock;
        clock.start();
        waitFor(&model, changed, shown);
        state.SetIterationTime(threadSeconds() - start);
        wall += double(clock.nsecsElapsed()) / 1e6 - AppModel::revisionDelayMSecs;
    }
    state.counters["finalMs"] = wall / double(state.iterations());
    if (total() - before != sales.soldMinor())
        state.SkipWithError("a sale was missed");
}

// The sidebar showing every app's all-time revenue, which reads the whole history of production sales.
void BM_NewSaleWithSidebarOpen(benchmark::State& state) {
    MillionSales& f = MillionSales::shared();
    SidebarAppsModel sidebar;
    sidebar.setModel(f.model.get());
    waitFor(&sidebar, &SidebarAppsModel::totalsChanged, [&] { return !sidebar.loading(); });
    newSales(
        state, sidebar, &SidebarAppsModel::totalsChanged, [&] { return !sidebar.loading(); },
        [&] { return sidebar.amount(sidebar.apps().front()).value_or(Money{}).minor; },
        QStringLiteral("sidebar-new-"));
}
BENCHMARK(BM_NewSaleWithSidebarOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The Apps screen, whose every card sums its app's whole history.
void BM_NewSaleWithAppsScreenOpen(benchmark::State& state) {
    MillionSales& f = MillionSales::shared();
    AppsListModel screen;
    screen.setModel(f.model.get());
    waitFor(&screen, &AppsListModel::summariesChanged, [&] { return !screen.loading(); });
    newSales(
        state, screen, &AppsListModel::summariesChanged, [&] { return !screen.loading(); },
        [&] { return screen.rows().front().summary.value_or(AppRevenueSummary{}).total; },
        QStringLiteral("apps-new-"));
}
BENCHMARK(BM_NewSaleWithAppsScreenOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
