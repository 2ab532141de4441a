#pragma once

#include "model/dateinterval.h"
#include "model/storedenum.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class Calendar;
struct Money;

// The calendar period a revenue goal counts over.
enum class GoalPeriod { day, week, month, quarter, year, allTime };

template <> struct StoredNames<GoalPeriod> {
    static constexpr std::array<std::string_view, 6> names = {"day",     "week", "month",
                                                              "quarter", "year", "allTime"};
};

// The period containing a moment; none for allTime.
std::optional<DateInterval> periodInterval(GoalPeriod period, const QDateTime& moment,
                                           const Calendar& calendar);
// The period just before the one containing a moment; none for allTime.
std::optional<DateInterval> previousPeriodInterval(GoalPeriod period, const QDateTime& moment,
                                                   const Calendar& calendar);

// Names the period containing a moment: "month:2025-03-01" (the first day of the period), "allTime".
QString reachedKey(const QDateTime& moment, const Calendar& calendar, GoalPeriod period);

// "$1K this month · Name": the compact target, the period phrase and, when given, the app's name.
QString periodLabel(const Money& target, GoalPeriod period, const std::optional<QString>& appName);
// The same with the target already written, for a masked amount.
QString periodLabel(const QString& targetText, GoalPeriod period, const std::optional<QString>& appName);

// The period's display texts: "Month", "this month", "This month" and "last month".
QString periodTitle(GoalPeriod period);
QString periodCurrentPhrase(GoalPeriod period);
QString periodCurrentTitle(GoalPeriod period);
QString periodPreviousPhrase(GoalPeriod period);

// Up to three round targets in major units, ascending, from the previous and the current period totals.
std::vector<double> suggestedTargets(GoalPeriod period, double previousTotal, double currentTotal);
