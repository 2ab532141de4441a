#include "model/goalevaluator.h"

#include "model/calendar.h"
#include "model/goalperiod.h"
#include "model/ingestedsale.h"
#include "model/saleevent.h"
#include "model/storecontext.h"
#include "model/storeerror.h"

#include <algorithm>

namespace GoalEvaluator {

std::vector<Point> points(const std::vector<SaleEvent>& sales) {
    std::vector<Point> result;
    result.reserve(sales.size());
    for (const SaleEvent& sale : sales) {
        if (sale.environmentRaw == QLatin1String("sandbox") || sale.environmentRaw == QLatin1String("test"))
            continue;
        const SaleKind kind = sale.kind();
        if (kind == SaleKind::trialStarted || kind == SaleKind::cancellation)
            continue;
        result.push_back({sale.appID, sale.occurredAt, sale.amountBaseMinor, sale.baseCurrency,
                          sale.amountMinor, sale.currency});
    }
    return result;
}

qint64 amountIn(const QString& goalCurrency, qint64 baseMinor, const QString& baseCurrency, qint64 minor,
                const QString& currency, const RateTable& rates) {
    if (baseCurrency == goalCurrency)
        return baseMinor;
    if (currency == goalCurrency)
        return minor;
    const auto rate = crossRate(baseCurrency, goalCurrency, rates);
    if (!rate)
        return baseMinor;
    const auto converted = convertedMoney({baseMinor, baseCurrency}, *rate, goalCurrency);
    return converted ? converted->minor : baseMinor;
}

qint64 total(const std::vector<Point>& points, const std::optional<QUuid>& appID, const QString& currency,
             const std::optional<DateInterval>& interval, const RateTable& rates, const QDateTime& cutOff) {
    const qint64 cutOffMs = cutOff.toMSecsSinceEpoch();
    const qint64 startMs = interval ? interval->start.toMSecsSinceEpoch() : 0;
    const qint64 endMs = interval ? interval->end.toMSecsSinceEpoch() : 0;
    qint64 sum = 0;
    for (const Point& point : points) {
        if (appID && point.appID != appID)
            continue;
        const qint64 dateMs = point.date.toMSecsSinceEpoch();
        if (dateMs > cutOffMs)
            continue;
        if (interval && (dateMs < startMs || dateMs >= endMs))
            continue;
        sum += amountIn(currency, point.baseMinor, point.baseCurrency, point.minor, point.currency, rates);
    }
    return sum;
}

} // namespace GoalEvaluator

std::optional<QString> evaluateGoals(const IngestedSale& sale,
                                     const std::vector<GoalEvaluator::Point>& points, StoreContext& context,
                                     const RateTable& rates, const QDateTime& now, const Calendar& calendar) {
    std::vector<RevenueGoal> goals;
    try {
        goals = context.goals();
    } catch (const StoreError&) {
        return std::nullopt;
    }
    if (std::none_of(goals.begin(), goals.end(), [](const RevenueGoal& goal) { return goal.celebrate; }))
        return std::nullopt;

    const QDateTime cutOff = std::max(sale.occurredAt, now);
    std::optional<QString> label;
    std::vector<const RevenueGoal*> reached;
    for (RevenueGoal& goal : goals) {
        if (!goal.celebrate)
            continue;
        if (goal.appID && *goal.appID != sale.appID)
            continue;
        const GoalPeriod period = goal.period();
        const auto interval = periodInterval(period, now, calendar);
        if (interval && !interval->contains(sale.occurredAt))
            continue;
        const QString key = reachedKey(now, calendar, period);
        if (goal.reachedKeys.contains(key))
            continue;

        const qint64 periodTotal =
            GoalEvaluator::total(points, goal.appID, goal.currency, interval, rates, cutOff);
        // The same rule as the sale's own point, so the total before the sale is exact.
        const qint64 own =
            GoalEvaluator::amountIn(goal.currency, sale.baseAmount.minor, sale.baseAmount.currency,
                                    sale.amount.minor, sale.amount.currency, rates);
        if (!(periodTotal - own < goal.targetMinor && goal.targetMinor <= periodTotal))
            continue;

        goal.reachedKeys.append(key);
        reached.push_back(&goal);
        if (!label)
            label =
                periodLabel(goal.target(), period, goal.appID ? std::optional(sale.appName) : std::nullopt);
    }
    if (!label)
        return std::nullopt;
    try {
        context.write([&] {
            for (const RevenueGoal* goal : reached)
                context.update(*goal);
        });
    } catch (const StoreError&) {
        // Celebrating matters more than the record; the period may fire again after a failed save.
    }
    return label;
}
