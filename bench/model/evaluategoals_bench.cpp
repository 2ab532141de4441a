#include "model/calendar.h"
#include "model/goalevaluator.h"
#include "model/ingestedsale.h"
#include "model/store.h"
#include "model/storecontext.h"

#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <random>

namespace {

// One check after a sale: 10 goals over 100,000 points in three currencies across 13 months. No goal is
// reached, so every goal computes its total and nothing is written. With mixed goal currencies, two thirds
// of the points a goal counts need a conversion; in the base currency, none does.
void evaluateGoals(benchmark::State& state, bool mixedGoalCurrencies) {
    const Calendar calendar(QTimeZone("Europe/Berlin"), Qt::Monday);
    // Stored dates come back in Qt::UTC.
    const QDateTime now(QDate(2025, 3, 20), QTime(12, 0), Qt::UTC);
    const std::vector<QUuid> apps = {QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
    const QString currencies[] = {QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("GBP")};
    const RateTable rates = {{"EUR", 1.0}, {"USD", 1.08}, {"GBP", 0.85}};

    std::mt19937 random(7);
    std::vector<GoalEvaluator::Point> points;
    points.reserve(100'000);
    for (int i = 0; i < 100'000; ++i) {
        const QString& currency = currencies[random() % 3];
        const qint64 minor = 100 + random() % 5'000;
        points.push_back({apps[random() % apps.size()], now.addSecs(-qint64(random() % (400 * 86'400))),
                          minor, QStringLiteral("EUR"), minor, currency});
    }

    auto store = Store::makeSharedContainer(true);
    const GoalPeriod periods[] = {GoalPeriod::day,  GoalPeriod::week,    GoalPeriod::month,
                                  GoalPeriod::year, GoalPeriod::quarter, GoalPeriod::allTime};
    for (int i = 0; i < 10; ++i) {
        RevenueGoal goal;
        goal.id = QUuid::createUuid();
        if (i % 2)
            goal.appID = apps[0];
        goal.setPeriod(periods[i % 6]);
        goal.targetMinor = std::numeric_limits<qint64>::max();
        goal.currency = mixedGoalCurrencies ? currencies[i % 3] : QStringLiteral("EUR");
        goal.createdAt = now;
        store->mainContext().insert(goal);
    }

    IngestedSale sale;
    sale.appID = apps[0];
    sale.appName = QStringLiteral("Kite");
    sale.amount = {1'000, QStringLiteral("USD")};
    sale.appAmount = sale.amount;
    sale.baseAmount = {926, QStringLiteral("EUR")};
    sale.occurredAt = now;

    UnsavedReachedKeys unsaved;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            evaluateGoals(sale, points, store->mainContext(), rates, now, calendar, unsaved));
}

BENCHMARK_CAPTURE(evaluateGoals, goalsInMixedCurrencies, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(evaluateGoals, goalsInBaseCurrency, false)->Unit(benchmark::kMillisecond);

} // namespace
