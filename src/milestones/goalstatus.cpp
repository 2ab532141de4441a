/*
 * Computes how far goals have come and where they are heading. For a list of goals, the periods
 * are worked out first, one evaluator call sums the points for all of them, and each sum then
 * becomes a status. Results that exceed 64 bits stay at the nearest bound.
 */
#include "milestones/goalstatus.h"

#include "model/calendar.h"
#include "model/goalperiod.h"

#include <cmath>
#include <limits>

namespace {

// A real rounded half away from zero into 64 bits; beyond them it stays at the bound.
qint64 saturatedRound(double value) {
    constexpr double limit = 9223372036854775808.0; // 2^63
    // The largest qint64 has no exact double, so the test is against 2^63 itself, which no longer
    // fits. The lower bound, -2^63, does fit and passes through.
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value < -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::round(value));
}

} // namespace

qint64 saturatedDifference(qint64 a, qint64 b) {
    qint64 difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference))
        return difference;
    // Overflow needs operands of opposite sign, so b alone tells the direction: 1 minus the
    // minimum goes to the maximum.
    return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

GoalMath::Status goalStatus(qint64 current, qint64 target, const std::optional<DateInterval>& interval,
                            const QDateTime& now) {
    GoalMath::Status status;
    status.current = current;
    status.target = target;
    // Not capped at 1: 150 of 100 gives 1.5. A negative sum counts as 0, and a target below 1
    // gives 0 without dividing.
    status.fraction = target >= 1 ? double(std::max<qint64>(current, 0)) / double(target) : 0;
    // Without an interval, time left and projection stay unset, which the card reads as no
    // deadline.
    if (!interval)
        return status;
    const double start = double(interval->start.toMSecsSinceEpoch());
    const double end = double(interval->end.toMSecsSinceEpoch());
    const double at = double(now.toMSecsSinceEpoch());
    // Milliseconds become seconds, and a period already over has 0 left.
    status.timeLeft = std::max(end - at, 0.0) / 1000;
    const double elapsed = end > start ? (at - start) / (end - start) : 0;
    // Extends the pace so far over the whole period: 300 after a quarter of it projects 1200.
    // Before 15 percent has passed there is no projection, which also rules out dividing by zero.
    if (elapsed >= 0.15 && current > 0)
        status.projected = saturatedRound(double(current) / elapsed);
    return status;
}

std::vector<GoalMath::Status> goalStatuses(const std::vector<RevenueGoal>& goals,
                                           const std::vector<GoalEvaluator::Point>& points,
                                           const RateTable& rates, const QDateTime& now,
                                           const Calendar& calendar) {
    std::vector<GoalEvaluator::Query> queries;
    // Goals, intervals, queries and sums share one index, so no goal may be skipped in the loop.
    std::vector<std::optional<DateInterval>> intervals;
    queries.reserve(goals.size());
    intervals.reserve(goals.size());
    for (const RevenueGoal& goal : goals) {
        intervals.push_back(periodInterval(goal.period(), now, calendar));
        queries.push_back({goal.appID, goal.currency, intervals.back(), now});
    }
    const std::vector<qint64> currents = GoalEvaluator::totals(points, queries, rates);
    std::vector<GoalMath::Status> statuses;
    statuses.reserve(goals.size());
    for (size_t i = 0; i < goals.size(); ++i)
        statuses.push_back(goalStatus(currents[i], goals[i].targetMinor, intervals[i], now));
    return statuses;
}
