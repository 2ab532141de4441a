#pragma once

#include "model/fxrates.h"
#include "model/goalevaluator.h"
#include "model/goalmath.h"
#include "model/goalperiod.h"
#include "model/trackedapp.h"
#include "shared/widget/money.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

class Calendar;

// What the screen has to hand when it proposes targets.
struct SuggestionInputs {
    const std::vector<GoalEvaluator::Point>& points;
    const std::vector<TrackedApp>& apps; // in display order
    QString baseCurrency;                // as stored
    QString preferredBaseCurrency;       // for an app without a currency of its own
    const RateTable& rates;
    QDateTime now;
    const Calendar& calendar;
};

// One goal the empty screen offers to create with a click.
struct QuickStartChip {
    std::optional<QUuid> appID;
    GoalPeriod period = GoalPeriod::month;
    Money target;
    QString label; // the target masked with `masked`

    bool operator==(const QuickStartChip&) const = default;
};

// This month for all apps, all time for all apps, and this month for the app that earned most last month
// (the first app of equals); the last only when there is an app.
std::vector<QuickStartChip> quickStartChips(const SuggestionInputs& inputs, bool masked);

// The next threshold of the all-time ladder above the revenue of all apps, as a goal card shows it.
struct NextMilestone {
    Money step;
    GoalMath::Status status;
    QString title; // "$500 total revenue", the amount masked with `masked`
};
// None once the revenue has passed the top of the ladder.
std::optional<NextMilestone> nextMilestone(const SuggestionInputs& inputs, bool masked);
