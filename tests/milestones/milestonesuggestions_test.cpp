/*
 * Checks which goals the milestones screen suggests and which all-time step it names as the next
 * one, using plain revenue points, a pinned clock and fixed rates. A case fills a Screen, whose
 * helpers bundle its data into SuggestionInputs and pass that to the function under test. Targets
 * are compared as exact minor units, while most labels are compared with text built by compact(),
 * so they follow the formatter.
 */
#include "milestones/goalstatus.h"
#include "milestones/milestonesuggestions.h"
#include "model/calendar.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const Calendar berlin(QTimeZone("Europe/Berlin"), Qt::Monday);
// The clock is pinned to mid-April, so lastMonth lies in March and thisMonth in April whatever day
// the tests run.
const QDateTime now(QDate(2025, 4, 16), QTime(12, 0), QTimeZone::utc());
const QDateTime lastMonth(QDate(2025, 3, 10), QTime(12, 0), QTimeZone::utc());
const QDateTime thisMonth(QDate(2025, 4, 2), QTime(12, 0), QTimeZone::utc());
// Dollar and euro share the rate 1.0, so totals that mix them can be worked out by adding minor
// units directly.
const RateTable rates = {{"EUR", 1.0}, {"USD", 1.0}, {"JPY", 160.0}};

// A version 5 UUID is derived from the name, so ids are the same in every run, and two apps with
// one name would share an id.
TrackedApp app(const char* name, std::optional<QString> currency = std::nullopt) {
    TrackedApp result;
    result.id = QUuid::createUuidV5(QUuid(), QString::fromLatin1(name));
    result.name = QString::fromLatin1(name);
    result.currencyCode = currency;
    return result;
}

// The amount and currency are written into both money pairs of the point, so neither pair needs a
// conversion to match the other.
GoalEvaluator::Point point(std::optional<QUuid> appID, const QDateTime& date, qint64 minor,
                           const char* currency = "USD") {
    return {appID, date, minor, QString::fromLatin1(currency), minor, QString::fromLatin1(currency)};
}

QString compact(qint64 minor, const char* currency = "USD") {
    MoneyFormatOptions options;
    options.compact = true;
    return Money{minor, QString::fromLatin1(currency)}.formatted(options);
}

// The cases fill this by position: points, apps, then optionally the base currency. A reordered
// member would change the meaning of the cases.
struct Screen {
    std::vector<GoalEvaluator::Point> points;
    std::vector<TrackedApp> apps;
    QString base = QStringLiteral("USD");

    SuggestionInputs inputs() const {
        return {points, apps, base, QStringLiteral("USD"), rates, now, berlin};
    }
    std::vector<QuickStartChip> chips(bool masked = false) const { return quickStartChips(inputs(), masked); }
    std::optional<NextMilestone> next() const { return nextMilestone(inputs(), false); }
};

// Both month targets fit a base of 1'000 minor units: times 1.5 gives 1'500 for all apps, times
// 1.2 gives 1'200 for the single app.
TEST(QuickStart, NoSalesStartsFromTenMajorUnits) {
    const Screen screen{{}, {app("Kite")}};
    const std::vector<QuickStartChip> chips = screen.chips();
    ASSERT_EQ(chips.size(), 3u);
    EXPECT_EQ(
        chips[0],
        (QuickStartChip{std::nullopt, GoalPeriod::month, {1'500, "USD"}, compact(1'500) + " this month"}));
    EXPECT_EQ(
        chips[1],
        (QuickStartChip{std::nullopt, GoalPeriod::allTime, {10'000, "USD"}, compact(10'000) + " all time"}));
    EXPECT_EQ(
        chips[2],
        (QuickStartChip{
            screen.apps[0].id, GoalPeriod::month, {1'200, "USD"}, compact(1'200) + " this month · Kite"}));
    // Privacy masks the amounts, not the rest of the label.
    EXPECT_EQ(screen.chips(true)[2].label, maskedAmount(compact(1'200)) + " this month · Kite");
}

// In the first case last month's 100'000 gives 150'000 for all apps and 120'000 for Kite, and the
// total of 120'000 leads to the step 250'000. In the second, the month target lies above the
// 1'000'000 already earned in April, while Owl's target stays near its 9'000 of March. Its code is
// given as "eur" but expected as "EUR".
TEST(QuickStart, Targets) {
    const TrackedApp kite = app("Kite");
    const TrackedApp owl = app("Owl", QStringLiteral("eur"));
    const TrackedApp gull = app("Gull");
    const struct {
        const char* name;
        Screen screen;
        Money month;
        Money allTime;
        std::optional<QUuid> topApp;
        Money appTarget;
    } cases[] = {
        {"the second suggestion after last month",
         {{point(kite.id, lastMonth, 100'000), point(kite.id, thisMonth, 20'000)}, {kite}},
         {150'000, "USD"},
         {250'000, "USD"},
         kite.id,
         {120'000, "USD"}},
        {"the app that earned most last month, in its own currency",
         {{point(kite.id, lastMonth, 5'000), point(owl.id, lastMonth, 9'000, "EUR"),
           point(owl.id, now, 1'000'000, "EUR")},
          {kite, owl}},
         {1'500'000, "USD"},
         {2'500'000, "USD"},
         owl.id,
         {10'000, "EUR"}},
        {"equal months: the first app",
         {{point(kite.id, lastMonth, 5'000), point(gull.id, lastMonth, 5'000)}, {kite, gull}},
         {15'000, "USD"},
         {50'000, "USD"},
         kite.id,
         {6'000, "USD"}},
        {"past the top of the ladder",
         {{point(kite.id, lastMonth, 1'000'000'000)}, {kite}},
         {1'500'000'000, "USD"},
         {1'000'000, "USD"},
         kite.id,
         {1'200'000'000, "USD"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<QuickStartChip> chips = c.screen.chips();
        ASSERT_EQ(chips.size(), 3u);
        EXPECT_EQ(chips[0].target, c.month);
        EXPECT_EQ(chips[1].target, c.allTime);
        EXPECT_EQ(chips[2].appID, c.topApp);
        EXPECT_EQ(chips[2].target, c.appTarget);
    }
}

// The third chip belongs to an app, so without apps the list is shorter rather than holding an
// empty chip.
TEST(QuickStart, WithoutAppsOnlyAllApps) {
    const Screen screen{{}, {}};
    EXPECT_EQ(screen.chips().size(), 2u);
}

// The step must lie strictly above the total: exactly 10'000 moves on to 50'000, a fraction of
// 10'000 / 50'000 = 0.2. A negative total counts as no progress. Yen have no minor digits, so 99
// of 100 is 0.99.
TEST(NextMilestone, FirstStepAboveTheTotal) {
    const struct {
        const char* name;
        Screen screen;
        std::optional<Money> step;
        double fraction;
    } cases[] = {
        {"nothing yet", {{}, {}}, Money{10'000, "USD"}, 0},
        {"120.00", {{point(std::nullopt, now, 12'000)}, {}}, Money{50'000, "USD"}, 0.24},
        {"exactly 100.00", {{point(std::nullopt, now, 10'000)}, {}}, Money{50'000, "USD"}, 0.2},
        {"refunds below zero", {{point(std::nullopt, now, -500)}, {}}, Money{10'000, "USD"}, 0},
        {"whole yen", {{point(std::nullopt, now, 100, "JPY")}, {}, "jpy"}, Money{500, "JPY"}, 0.2},
        {"just under in yen", {{point(std::nullopt, now, 99, "JPY")}, {}, "JPY"}, Money{100, "JPY"}, 0.99},
        {"at the top", {{point(std::nullopt, now, 1'000'000'000)}, {}}, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<NextMilestone> next = c.screen.next();
        // Both sides must agree on whether a step exists; only then is it sound to dereference
        // them below.
        ASSERT_EQ(next.has_value(), c.step.has_value());
        if (!next)
            continue;
        EXPECT_EQ(next->step, *c.step);
        EXPECT_DOUBLE_EQ(next->status.fraction, c.fraction);
        // An all-time step has no end date, hence neither time left nor a projection.
        EXPECT_FALSE(next->status.timeLeft);
        EXPECT_FALSE(next->status.projected);
    }
    const Screen hundredTwenty{{point(std::nullopt, now, 12'000)}, {}};
    EXPECT_EQ(hundredTwenty.next()->title, compact(50'000) + " total revenue");
    // The literal pins the visible text, since the comparison above would still pass if a
    // formatter change altered both sides.
    EXPECT_EQ(hundredTwenty.next()->title, QStringLiteral("$500 total revenue"));
    EXPECT_EQ(hundredTwenty.chips()[1].target, (Money{50'000, "USD"}));
}

} // namespace
