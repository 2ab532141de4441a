/*
 * Finds the calendar period around a moment and builds a goal's keys, wording and suggested
 * targets. previousPeriodInterval and reachedKey both rest on periodInterval, so a change to its
 * bounds also changes the keys. The wording needs only the period kind, and the suggestions also
 * need the totals. All time has no interval and takes its own branch wherever bounds matter.
 */
#include "model/goalperiod.h"

#include "model/calendar.h"
#include "model/milestone.h"
#include "shared/widget/money.h"

#include <algorithm>
#include <cmath>

std::optional<DateInterval> periodInterval(GoalPeriod period, const QDateTime& moment,
                                           const Calendar& calendar) {
    switch (period) {
    case GoalPeriod::day:
        return calendar.dayInterval(moment);
    case GoalPeriod::week:
        return calendar.weekInterval(moment);
    case GoalPeriod::month:
        return calendar.monthInterval(moment);
    case GoalPeriod::quarter: {
        const QDate day = calendar.date(moment);
        if (!day.isValid())
            return std::nullopt;
        // Integer division drops to the quarter's first month: May gives (5 - 1) / 3 * 3 + 1 = 4,
        // so 1 April, and the excluded end is 1 July.
        const QDate first(day.year(), (day.month() - 1) / 3 * 3 + 1, 1);
        return DateInterval{calendar.startOfDay(first), calendar.startOfDay(first.addMonths(3))};
    }
    case GoalPeriod::year:
        return calendar.yearInterval(moment);
    case GoalPeriod::allTime:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<DateInterval> previousPeriodInterval(GoalPeriod period, const QDateTime& moment,
                                                   const Calendar& calendar) {
    const auto current = periodInterval(period, moment, calendar);
    if (!current)
        return std::nullopt;
    // One second before the start lies in the previous period whatever its length: 1 March 00:00
    // leads to the last day of February.
    return periodInterval(period, current->start.addSecs(-1), calendar);
}

QString reachedKey(const QDateTime& moment, const Calendar& calendar, GoalPeriod period) {
    const auto interval = periodInterval(period, moment, calendar);
    // Without an interval the key is the bare stored name. Otherwise the date comes from the
    // period's start, so all moments of one period share a key: 20 May 2025 by quarter gives
    // "quarter:2025-04-01".
    if (!interval)
        return storedText(period);
    const QDate first = calendar.date(interval->start);
    return QStringLiteral("%1:%2-%3-%4")
        .arg(storedText(period))
        .arg(first.year(), 4, 10, QLatin1Char('0'))
        .arg(first.month(), 2, 10, QLatin1Char('0'))
        .arg(first.day(), 2, 10, QLatin1Char('0'));
}

namespace {

// The first round figure at or above `amount`.
double roundedUp(double amount) {
    // The logarithm needs an amount above zero; suggestedTargets passes at least 11. For 275 the
    // power is 100: step 2.5 gives 250, too low, so step 3.0 gives 300.
    const double power = std::pow(10.0, std::floor(std::log10(amount)));
    for (const double step : {1.0, 1.2, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 7.5, 8.0}) {
        // The small allowance keeps floating-point error just above a step from pushing the result
        // to the next one.
        if (step * power >= amount - 1e-9)
            return step * power;
    }
    // Past 8 times the power comes the next power of ten: 850 gives 1000.
    return 10 * power;
}

} // namespace

QString periodLabel(const Money& target, GoalPeriod period, const std::optional<QString>& appName) {
    MoneyFormatOptions options;
    options.compact = true;
    return periodLabel(target.formatted(options), period, appName);
}

QString periodLabel(const QString& targetText, GoalPeriod period, const std::optional<QString>& appName) {
    QString label = targetText + QLatin1Char(' ') + periodCurrentPhrase(period);
    if (appName)
        label += QStringLiteral(" · ") + *appName;
    return label;
}

QString periodTitle(GoalPeriod period) {
    switch (period) {
    case GoalPeriod::day:
        return QStringLiteral("Day");
    case GoalPeriod::week:
        return QStringLiteral("Week");
    case GoalPeriod::month:
        return QStringLiteral("Month");
    case GoalPeriod::quarter:
        return QStringLiteral("Quarter");
    case GoalPeriod::year:
        return QStringLiteral("Year");
    case GoalPeriod::allTime:
        return QStringLiteral("All time");
    }
    return {};
}

QString periodCurrentPhrase(GoalPeriod period) {
    switch (period) {
    case GoalPeriod::day:
        return QStringLiteral("today");
    case GoalPeriod::week:
        return QStringLiteral("this week");
    case GoalPeriod::month:
        return QStringLiteral("this month");
    case GoalPeriod::quarter:
        return QStringLiteral("this quarter");
    case GoalPeriod::year:
        return QStringLiteral("this year");
    case GoalPeriod::allTime:
        return QStringLiteral("all time");
    }
    return {};
}

QString periodCurrentTitle(GoalPeriod period) {
    QString title = periodCurrentPhrase(period);
    if (!title.isEmpty())
        title[0] = title[0].toUpper();
    return title;
}

QString periodPreviousPhrase(GoalPeriod period) {
    switch (period) {
    case GoalPeriod::day:
        return QStringLiteral("yesterday");
    case GoalPeriod::week:
        return QStringLiteral("last week");
    case GoalPeriod::month:
        return QStringLiteral("last month");
    case GoalPeriod::quarter:
        return QStringLiteral("last quarter");
    case GoalPeriod::year:
        return QStringLiteral("last year");
    case GoalPeriod::allTime:
        return QStringLiteral("so far");
    }
    return {};
}

std::vector<double> suggestedTargets(GoalPeriod period, double previousTotal, double currentTotal) {
    std::vector<double> suggestions;
    if (period == GoalPeriod::allTime) {
        for (const double step : milestoneLadder) {
            // Strictly above, so a total of exactly 5000 gives 10000, 25000 and 50000. A total at
            // or past the last threshold gives an empty list.
            if (step > currentTotal && suggestions.size() < 3)
                suggestions.push_back(step);
        }
        return suggestions;
    }
    // The floor of 10 keeps the base positive without sales: 11, 15 and 25 then round to 12, 15
    // and 25.
    const double base = std::max({previousTotal, currentTotal, 10.0});
    for (const double factor : {1.1, 1.5, 2.5}) {
        const double suggestion = roundedUp(factor * base);
        if (std::find(suggestions.begin(), suggestions.end(), suggestion) == suggestions.end())
            suggestions.push_back(suggestion);
    }
    return suggestions;
}
