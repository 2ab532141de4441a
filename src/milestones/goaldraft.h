#pragma once

#include "model/goalperiod.h"
#include "model/revenuegoal.h"

#include <QUuid>

#include <optional>

// The editable copy of a goal that the editor works on; its id names the editing session, not the goal.
struct GoalDraft {
    QUuid id = QUuid::createUuid();
    std::optional<RevenueGoal> goal; // none for a new goal
    std::optional<QUuid> appID;      // none: all apps
    GoalPeriod period = GoalPeriod::month;
    std::optional<double> amount; // major units of the editor currency; none while nothing is entered
    bool celebrate = true;

    // A new monthly goal, celebrated, without an amount.
    static GoalDraft newDraft(const std::optional<QUuid>& appID);
    static GoalDraft forGoal(const RevenueGoal& goal);
};
