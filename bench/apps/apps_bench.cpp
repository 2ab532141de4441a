#include "apps/appslistmodel.h"
#include "core/appmodel.h"
#include "design/storedrevenue.h"
#include "model/calendar.h"
#include "model/preferredbasecurrency.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/userdefaults.h"
#include "support/temporaryhome.h"

#include <QDir>

#include <benchmark/benchmark.h>

#include <map>
#include <random>

namespace {

// A store file of `apps` apps and `sales` production sales over the last year (and as many sandbox sales),
// in their own temporary home. Built once per size.
struct Fixture {
    TemporaryHome home;
    UserDefaults defaults{QDir(home.configPath()).filePath("pennyloft/defaults.json")};
    std::unique_ptr<AppModel> model;
    std::vector<TrackedApp> apps;

    Fixture(int appCount, int sales) {
        defaults.set(QStringLiteral("baseCurrency"), QStringLiteral("USD"));
        model = std::make_unique<AppModel>(defaults);
        StoreContext& context = model->store().mainContext();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        std::mt19937 random(5);
        context.write([&] {
            for (int i = 0; i < appCount; ++i) {
                TrackedApp app;
                app.id = QUuid::createUuid();
                app.name = QStringLiteral("App %1").arg(i);
                app.colorHex = QStringLiteral("#5E5CE6");
                app.platformRaw = QStringLiteral("iOS");
                app.createdAt = now;
                app.sortIndex = i;
                app.currencyCode = QString::fromLatin1(i % 4 ? "USD" : "EUR");
                context.insert(app);
                apps.push_back(app);
            }
            for (int i = 0; i < 2 * sales; ++i) {
                SaleEvent sale;
                sale.id = QStringLiteral("sale-%1").arg(i);
                sale.appID = apps[random() % apps.size()].id;
                sale.providerRaw = QStringLiteral("stripe");
                sale.kindRaw = QString::fromLatin1(random() % 10 ? "renewal" : "refund");
                sale.amountMinor = 100 + qint64(random() % 5000);
                sale.currency = QString::fromLatin1(random() % 3 ? "USD" : "EUR");
                sale.amountBaseMinor = sale.amountMinor;
                sale.baseCurrency = QStringLiteral("USD");
                sale.environmentRaw = i < sales ? QStringLiteral("production") : QStringLiteral("sandbox");
                sale.occurredAt = now.addSecs(-qint64(random() % (365LL * 86400)) - 60);
                sale.receivedAt = sale.occurredAt;
                context.insert(sale);
            }
        });
    }

    static Fixture& withSales(int sales) {
        static std::map<int, std::unique_ptr<Fixture>> fixtures;
        auto& fixture = fixtures[sales];
        if (!fixture)
            fixture = std::make_unique<Fixture>(20, sales);
        return *fixture;
    }
};

// Every app's summary: one read of the production sales, each converted, then the figures of each app.
void twentySummaries(benchmark::State& state) {
    Fixture& fixture = Fixture::withSales(int(state.range(0)));
    const Calendar calendar = Calendar::current();
    const QString baseCurrency = preferredBaseCurrency(fixture.defaults);
    for (auto _ : state)
        benchmark::DoNotOptimize(appRevenueSummaries(fixture.apps, fixture.model->store().mainContext(),
                                                     fixture.model->fxRates(), baseCurrency,
                                                     QDateTime::currentDateTime(), calendar));
}
BENCHMARK(twentySummaries)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The floor of the summaries: reading the production sales alone.
void productionReadFloor(benchmark::State& state) {
    Fixture& fixture = Fixture::withSales(int(state.range(0)));
    for (auto _ : state) {
        qint64 sum = 0;
        fixture.model->store().mainContext().forEachSaleFigures(
            QStringLiteral("production"), [&](int, const SaleEvent& sale) { sum += sale.amountMinor; });
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(productionReadFloor)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// A drop in a list of 200 apps: the last row to the top, every position written in one transaction, and
// the rows moved to match.
void reorderTwoHundred(benchmark::State& state) {
    static Fixture fixture(200, 0);
    AppsListModel model;
    model.setModel(fixture.model.get());
    for (auto _ : state)
        benchmark::DoNotOptimize(model.moveApps({199}, 0));
}
BENCHMARK(reorderTwoHundred)->Unit(benchmark::kMillisecond);

} // namespace
