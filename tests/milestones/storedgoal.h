/*
 * Builds a goal under a fresh random id, inserts it and returns it, so a milestone test can set
 * one up in a single call and still know its id.
 */
#pragma once

#include "dashboardfixture.h"
#include "model/revenuegoal.h"
#include "model/storecontext.h"

// A goal in US dollars stored through the fixture's main context.
inline RevenueGoal addGoal(DashboardFixture& fixture, std::optional<QUuid> appID, GoalPeriod period,
                           qint64 target, const QDateTime& createdAt = QDateTime::currentDateTimeUtc()) {
    RevenueGoal goal;
    goal.id = QUuid::createUuid();
    goal.appID = appID;
    goal.setPeriod(period);
    goal.targetMinor = target;
    goal.currency = QStringLiteral("USD");
    goal.createdAt = createdAt;
    fixture.context().insert(goal);
    return goal;
}
