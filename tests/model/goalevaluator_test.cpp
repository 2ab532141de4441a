/*
 * Checks which sales count towards a revenue goal, how they are summed, and when reaching a goal
 * is announced. Sales become points, total adds up the points for a period and currency, and
 * evaluateGoals compares the totals before and after a new sale and returns a label if a target
 * was crossed. The period's key is saved with the goal so it fires once; a key whose save failed
 * waits in UnsavedReachedKeys, which callers must pass again on the next call.
 */
#include "model/calendar.h"
#include "model/goalevaluator.h"
#include "model/ingestedsale.h"
#include "model/store.h"
#include "model/storecontext.h"
#include "platform/appgroup.h"
#include "support/temporaryhome.h"

#include <QDir>
#include <SQLiteCpp/Database.h>

#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using GoalEvaluator::Point;

// Weeks start on Monday here. The fixed moment below is Thursday 20 March 2025, so its week has
// the key week:2025-03-17 and its month month:2025-03-01.
const Calendar berlin(QTimeZone("Europe/Berlin"), Qt::Monday);
const QDateTime now = QDateTime(QDate(2025, 3, 20), QTime(12, 0), QTimeZone::utc());
const QUuid appID = QUuid::fromString(QStringLiteral("8C0B4F0E-2B7A-4C55-9D8F-2F0A1B3C4D5E"));
const QUuid otherAppID = QUuid::fromString(QStringLiteral("11111111-2222-3333-4444-555555555555"));

// Base and original amount are the same, so a USD goal counts the point unconverted.
Point usdPoint(qint64 minor, const QDateTime& date, std::optional<QUuid> app = appID) {
    return {app, date, minor, QStringLiteral("USD"), minor, QStringLiteral("USD")};
}

TEST(GoalPoints, CountOnlyProductionMoney) {
    const auto sale = [](const char* environment, const char* kind, qint64 minor) {
        SaleEvent event;
        event.environmentRaw = QString::fromLatin1(environment);
        event.kindRaw = QString::fromLatin1(kind);
        event.amountMinor = minor;
        return event;
    };
    // The amounts are all different, so the list of kept amounts names the rows that passed.
    // "live" counts like production, sandbox and test do not. Trials and cancellations are left
    // out, refunds stay with their negative amount, and an unknown kind is counted.
    const std::vector<SaleEvent> sales = {
        sale("production", "purchase", 1),
        sale("sandbox", "purchase", 2),
        sale("test", "renewal", 3),
        sale("production", "trialStarted", 4),
        sale("production", "cancellation", 5),
        sale("production", "refund", -6),
        sale("live", "purchase", 7),
        sale("production", "somethingNew", 8),
    };
    std::vector<qint64> kept;
    for (const Point& point : GoalEvaluator::points(sales))
        kept.push_back(point.minor);
    EXPECT_EQ(kept, (std::vector<qint64>{1, -6, 7, 8}));
}

TEST(GoalTotal, BoundariesFiltersAndCurrencies) {
    const DateInterval march = berlin.monthInterval(now);
    const RateTable rates = {{"EUR", 1.0}, {"USD", 1.25}};
    // A point holds the base amount first and the original one second. If the original currency is
    // the goal's, its amount is taken as it stands: the fifth point adds 999, not the 1,000 that
    // 8.00 EUR × 1.25 would give. A point without an app counts only when no app is asked for.
    const std::vector<Point> points = {
        usdPoint(100, march.start),                // at the start: counts
        usdPoint(1'000, march.end),                // at the end: the next period
        usdPoint(10'000, now.addSecs(1)),          // after the cut-off
        usdPoint(20, now, std::nullopt),           // no app
        {appID, now, 800, "EUR", 999, "USD"},      // original currency matches
        {otherAppID, now, 400, "EUR", 450, "GBP"}, // converted: 4.00 EUR = 5.00 USD
        {otherAppID, now, 300, "CHF", 300, "CHF"}, // no rate: counted unconverted
    };
    struct Case {
        const char* name;
        std::optional<QUuid> app;
        std::optional<DateInterval> interval;
        QDateTime cutOff;
        qint64 expected;
    };
    // The period includes its start and excludes its end. With the cut-off a day after the end of
    // March, the 10,000 point comes in, but the 1,000 point dated exactly at the end stays out.
    const Case cases[] = {
        {"all apps this month", std::nullopt, march, now, 100 + 20 + 999 + 500 + 300},
        {"one app this month", appID, march, now, 100 + 999},
        {"the end belongs to the next month", appID, march, march.end.addDays(1), 100 + 10'000 + 999},
        {"all apps, any time up to the cut-off", std::nullopt, std::nullopt, now, 100 + 20 + 999 + 500 + 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GoalEvaluator::total(points, c.app, QStringLiteral("USD"), c.interval, rates, c.cutOff),
                  c.expected);
    }
    // A code stored in lower case counts the same points, unconverted where they match.
    EXPECT_EQ(GoalEvaluator::total(points, std::nullopt, QStringLiteral("usd"), march, rates, now),
              100 + 20 + 999 + 500 + 300);
}

class EvaluateGoalsTest : public testing::Test {
protected:
    // Without an app the goal covers all apps. Tests later read context().goals() by position, in
    // the order in which the goals were added here.
    RevenueGoal addGoal(GoalPeriod period, qint64 target, std::optional<QUuid> app = std::nullopt,
                        bool celebrate = true) {
        RevenueGoal goal;
        goal.id = QUuid::createUuid();
        goal.appID = app;
        goal.setPeriod(period);
        goal.targetMinor = target;
        goal.currency = QStringLiteral("USD");
        goal.createdAt = now;
        goal.celebrate = celebrate;
        context().insert(goal);
        return goal;
    }

    // All three amounts are equal, so a test that needs them to differ has to overwrite them after
    // this call.
    IngestedSale sale(qint64 minor, const QDateTime& occurredAt) const {
        IngestedSale ingested;
        ingested.appID = appID;
        ingested.appName = QStringLiteral("Kite");
        ingested.amount = {minor, QStringLiteral("USD")};
        ingested.appAmount = ingested.amount;
        ingested.baseAmount = ingested.amount;
        ingested.occurredAt = occurredAt;
        return ingested;
    }

    // The point for the sale itself must already be in points: evaluateGoals takes the sale's
    // share off the total to learn where the goal stood before. The same unsaved object goes into
    // each call of a test, as the waiting keys live there.
    std::optional<QString> evaluate(const IngestedSale& ingested, const QDateTime& at = now) {
        return evaluateGoals(ingested, points, context(), rates, at, berlin, unsaved);
    }

    StoreContext& context() { return store->mainContext(); }

    std::unique_ptr<Store> store = Store::makeSharedContainer(true);
    UnsavedReachedKeys unsaved;
    std::vector<Point> points;
    RateTable rates = {{"EUR", 1.0}, {"USD", 1.0}};
};

TEST_F(EvaluateGoalsTest, CrossingTheTargetFiresOncePerPeriod) {
    addGoal(GoalPeriod::month, 100'000, appID);
    // The total is 101,000 with the sale and 99,000 without it, so this sale crosses 100,000.
    points = {usdPoint(99'000, now.addDays(-2)), usdPoint(2'000, now)};
    const auto label = evaluate(sale(2'000, now));
    ASSERT_TRUE(label);
    // The label ends with the app's name because the goal belongs to one app; goals for all apps
    // end with the period.
    EXPECT_TRUE(label->endsWith(QStringLiteral(" this month · Kite")));
    EXPECT_EQ(context().goals().front().reachedKeys, QStringList{QStringLiteral("month:2025-03-01")});

    // The next sale starts from 101,000, already above the target, and the month's key is stored,
    // so nothing is announced.
    points.push_back(usdPoint(500, now.addSecs(60)));
    EXPECT_FALSE(evaluate(sale(500, now.addSecs(60)), now.addSecs(60)));
}

TEST_F(EvaluateGoalsTest, TwoGoalsReachedTogetherSaveOnce) {
    const RevenueGoal month = addGoal(GoalPeriod::month, 100'000);
    // Both targets lie between 99,000 and 101,000, so one sale reaches both. Only the month's
    // label is returned, yet both goals must receive their keys.
    const RevenueGoal week = addGoal(GoalPeriod::week, 100'500);
    points = {usdPoint(99'000, now.addSecs(-60)), usdPoint(2'000, now)};
    QSignalSpy changed(store.get(), &Store::changed);
    // Adding the goals also leads to change signals, which arrive through the event loop. They are
    // delivered and cleared first, so that the count below covers the evaluation alone.
    QCoreApplication::processEvents();
    changed.clear();

    const auto label = evaluate(sale(2'000, now));
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->endsWith(QStringLiteral(" this month")));
    const auto goals = context().goals();
    EXPECT_EQ(goals[0].reachedKeys, QStringList{QStringLiteral("month:2025-03-01")});
    EXPECT_EQ(goals[1].reachedKeys, QStringList{QStringLiteral("week:2025-03-17")});
    // The signal is delivered by the event loop, so it has to run before the count is read. Two
    // separate saves would show up as more than one change.
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);
    Q_UNUSED(month);
    Q_UNUSED(week);
}

TEST_F(EvaluateGoalsTest, GoalsThatDoNotApply) {
    struct Case {
        const char* name;
        GoalPeriod period;
        std::optional<QUuid> app;
        bool celebrate;
        QDateTime saleDate;
    };
    // Each row breaks one condition. In the first the sale falls in February, so March stays at
    // 99,000. In the others the points would cross the target, but the goal does not celebrate or
    // belongs to an app that has no points.
    const Case cases[] = {
        {"a sale dated last month", GoalPeriod::month, std::nullopt, true, now.addMonths(-1)},
        {"celebration off", GoalPeriod::month, std::nullopt, false, now},
        {"another app's goal", GoalPeriod::month, otherAppID, true, now},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears out the previous row's goal, so that front() below is the goal this row adds.
        for (const RevenueGoal& goal : context().goals())
            context().removeGoal(goal.id);
        addGoal(c.period, 100'000, c.app, c.celebrate);
        points = {usdPoint(99'000, now.addMonths(-1)), usdPoint(99'000, now.addSecs(-60)),
                  usdPoint(2'000, c.saleDate)};
        EXPECT_FALSE(evaluate(sale(2'000, c.saleDate)));
        EXPECT_TRUE(context().goals().front().reachedKeys.isEmpty());
    }
}

TEST_F(EvaluateGoalsTest, AllTimeGoalFiresOnceEver) {
    // This period has no start, so the two-year-old point counts and the key carries no date. With
    // a single key there is no later period in which the goal could fire again.
    addGoal(GoalPeriod::allTime, 100'000);
    points = {usdPoint(99'000, now.addYears(-2)), usdPoint(2'000, now)};
    EXPECT_TRUE(evaluate(sale(2'000, now)));
    EXPECT_EQ(context().goals().front().reachedKeys, QStringList{QStringLiteral("allTime")});
}

// The sale's own share must be measured like its point: here the goal's currency is the sale's original
// one, while the base and the app currency differ. Measured in the app currency, the total before the sale
// would look like 1,001.00 and the goal would never fire this month.
TEST_F(EvaluateGoalsTest, OwnShareUsesTheSameRuleAsItsPoint) {
    addGoal(GoalPeriod::month, 100'000);
    IngestedSale ingested = sale(2'000, now);
    ingested.baseAmount = {1'800, QStringLiteral("EUR")};
    ingested.appAmount = {300'000, QStringLiteral("JPY")};
    // The total is 99,900 + 2,000 = 101,900. Taking off the original 2,000 leaves 99,900, below
    // the target. Taking off the base amount of 1,800 would leave 100,100, and the goal would seem
    // to have been reached before.
    points = {usdPoint(99'900, now.addSecs(-60)), {appID, now, 1'800, "EUR", 2'000, "USD"}};
    EXPECT_TRUE(evaluate(ingested));
}

// A save that fails keeps the key: the next sale of the month does not celebrate again, and the key is
// written with the next save that works.
TEST(EvaluateGoalsFailedSave, KeepsTheKeyUntilTheNextSave) {
    // Declared before the store so that the store opens its file inside this home and is destroyed
    // before it.
    TemporaryHome home;
    auto store = Store::makeSharedContainer(false);
    RevenueGoal month;
    month.id = QUuid::createUuid();
    month.setPeriod(GoalPeriod::month);
    month.targetMinor = 100'000;
    month.currency = QStringLiteral("USD");
    month.createdAt = now;
    month.celebrate = true;
    store->mainContext().insert(month);
    // The copy has to get its own id, or both goals would share one. Its target of 102,000 is out
    // of reach for the first two sales.
    RevenueGoal week = month;
    week.id = QUuid::createUuid();
    week.setPeriod(GoalPeriod::week);
    week.targetMinor = 102'000;
    store->mainContext().insert(week);

    // A second connection to the store's database file lets the test make saving fail from
    // outside.
    SQLite::Database raw(
        QDir(AppGroup::containerPath()).filePath(QStringLiteral("Kestrel.sqlite")).toStdString(),
        SQLite::OPEN_READWRITE);
    // The trigger aborts each update of a goal's row, and writing a reached key is such an update.
    // Reading goals still works.
    raw.exec("CREATE TRIGGER refuse BEFORE UPDATE ON revenue_goal BEGIN SELECT RAISE(ABORT, 'full'); END");

    const auto sale = [](qint64 minor, const QDateTime& at) {
        IngestedSale ingested;
        ingested.appID = appID;
        ingested.amount = {minor, QStringLiteral("USD")};
        ingested.appAmount = ingested.amount;
        ingested.baseAmount = ingested.amount;
        ingested.occurredAt = at;
        return ingested;
    };
    const RateTable rates = {{"USD", 1.0}};
    UnsavedReachedKeys unsaved;
    std::vector<Point> points = {usdPoint(99'000, now.addSecs(-60)), usdPoint(2'000, now)};
    // The goal is announced although its key could not be saved. The stored goal shows no key, so
    // unsaved is now the only place that remembers it.
    EXPECT_TRUE(evaluateGoals(sale(2'000, now), points, store->mainContext(), rates, now, berlin, unsaved));
    EXPECT_TRUE(store->mainContext().goals().front().reachedKeys.isEmpty());

    points.push_back(usdPoint(500, now.addSecs(60)));
    EXPECT_FALSE(evaluateGoals(sale(500, now.addSecs(60)), points, store->mainContext(), rates,
                               now.addSecs(60), berlin, unsaved));

    // The week's goal is reached next and its save also writes the month's waiting key.
    raw.exec("DROP TRIGGER refuse");
    // The total goes from 101,500 to 102,100 and crosses the week's 102,000. The month was reached
    // two sales ago, so its key can only come from unsaved.
    points.push_back(usdPoint(600, now.addSecs(120)));
    const auto label = evaluateGoals(sale(600, now.addSecs(120)), points, store->mainContext(), rates,
                                     now.addSecs(120), berlin, unsaved);
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->endsWith(QStringLiteral(" this week")));
    const auto goals = store->mainContext().goals();
    EXPECT_EQ(goals[0].reachedKeys, QStringList{QStringLiteral("month:2025-03-01")});
    EXPECT_EQ(goals[1].reachedKeys, QStringList{QStringLiteral("week:2025-03-17")});
    // A key leaves the waiting list once it is written; one left behind would be saved again
    // later.
    EXPECT_TRUE(unsaved.isEmpty());
}

} // namespace
