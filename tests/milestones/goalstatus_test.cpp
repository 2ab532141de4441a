/*
 * Checks how a goal's progress is computed, first for one goal and then for a list. `goalStatus`
 * takes a current amount, a target, an optional period and a time, and yields the fraction, the
 * seconds left and a projected total. `goalStatuses` first sums the points for each goal by app,
 * period and currency.
 */
#include "milestones/goalstatus.h"
#include "model/calendar.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Has to stand before `april`, whose initialiser uses it: globals in one source file are
// initialised in the order they are defined.
const Calendar berlin(QTimeZone("Europe/Berlin"), Qt::Monday);
const QUuid kite = QUuid::fromString(QStringLiteral("8C0B4F0E-2B7A-4C55-9D8F-2F0A1B3C4D5E"));

// April 2025 in Berlin: 30 days, no clock change.
const DateInterval april =
    berlin.monthInterval(QDateTime(QDate(2025, 4, 10), QTime(12, 0), QTimeZone::utc()));

// Returns the moment at which the given share of April has passed; 0.5 is 15 days after the start.
// The cast drops fractions of a millisecond, which the tolerance on the time left absorbs.
QDateTime atShare(double share) {
    const qint64 length = april.start.msecsTo(april.end);
    return april.start.addMSecs(qint64(double(length) * share));
}

TEST(GoalStatus, ProjectionTimeLeftAndFraction) {
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    // The projection is the current amount divided by the share elapsed: 1'500 / 0.15 = 10'000. It
    // is absent at 10 % of the month, without income and without a period. Past the end the time
    // left stops at 0, and the projection scales down: 1'500 * 30 / 32 days = 1'406. A result
    // beyond 64 bits is held at the maximum. The fraction is 0 for refunds or a zero target, but
    // may exceed 1.
    const struct {
        const char* name;
        qint64 current;
        qint64 target;
        std::optional<DateInterval> interval;
        QDateTime now;
        double fraction;
        std::optional<double> timeLeft;
        std::optional<qint64> projected;
    } cases[] = {
        {"15 % of the month", 1'500, 20'000, april, atShare(0.15), 0.075, 30 * 86400 * 0.85, 10'000},
        {"10 % of the month", 1'500, 20'000, april, atShare(0.10), 0.075, 30 * 86400 * 0.9, std::nullopt},
        {"no money in", 0, 20'000, april, atShare(0.5), 0, 15 * 86400, std::nullopt},
        {"refunds only", -300, 20'000, april, atShare(0.5), 0, 15 * 86400, std::nullopt},
        {"all time", 1'500, 20'000, std::nullopt, atShare(0.5), 0.075, std::nullopt, std::nullopt},
        {"target 0", 1'500, 0, std::nullopt, atShare(0.5), 0, std::nullopt, std::nullopt},
        {"past the end", 1'500, 1'000, april, april.end.addDays(2), 1.5, 0, 1'406},
        {"projection beyond 64 bits", max / 2, max, april, atShare(0.2), 0.5, 30 * 86400 * 0.8, max},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GoalMath::Status status = goalStatus(c.current, c.target, c.interval, c.now);
        EXPECT_EQ(status.current, c.current);
        EXPECT_EQ(status.target, c.target);
        EXPECT_DOUBLE_EQ(status.fraction, c.fraction);
        // Must be an ASSERT, since the optional is dereferenced below.
        ASSERT_EQ(status.timeLeft.has_value(), c.timeLeft.has_value());
        if (c.timeLeft) {
            EXPECT_NEAR(*status.timeLeft, *c.timeLeft, 0.01);
        }
        EXPECT_EQ(status.projected, c.projected);
    }
}

TEST(GoalStatus, EveryGoalFromOnePass) {
    const QDateTime now(QDate(2025, 4, 16), QTime(12, 0), QTimeZone::utc());
    const auto point = [](std::optional<QUuid> app, const QDateTime& date, qint64 minor,
                          const char* currency) {
        return GoalEvaluator::Point{
            app, date, minor, QString::fromLatin1(currency), minor, QString::fromLatin1(currency)};
    };
    const std::vector<GoalEvaluator::Point> points = {
        point(kite, now.addDays(-1), 1'000, "USD"), point(std::nullopt, now.addDays(-1), 500, "USD"),
        point(kite, now.addDays(-40), 2'000, "USD"), point(kite, now.addSecs(60), 9'999, "USD"), // after now
    };
    const auto goal = [](std::optional<QUuid> app, GoalPeriod period, const char* currency) {
        RevenueGoal result;
        result.id = QUuid::createUuid();
        result.appID = app;
        result.setPeriod(period);
        result.targetMinor = 10'000;
        result.currency = QString::fromLatin1(currency);
        return result;
    };
    const std::vector<RevenueGoal> goals = {goal(std::nullopt, GoalPeriod::month, "USD"),
                                            goal(kite, GoalPeriod::month, "USD"),
                                            goal(kite, GoalPeriod::allTime, "usd")};
    const RateTable rates = {{"EUR", 1.0}, {"USD", 1.1}};
    std::vector<qint64> currents;
    for (const GoalMath::Status& status : goalStatuses(goals, points, rates, now, berlin))
        currents.push_back(status.current);
    // Results come in the order of the goals. All apps this month: 1'000 + 500. Kite this month:
    // 1'000. Kite all time: 1'000 + 2'000, with the goal's "usd" matching "USD" points. The point
    // a minute after `now` counts for none of them.
    EXPECT_EQ(currents, (std::vector<qint64>{1'500, 1'000, 3'000}));
}

} // namespace
