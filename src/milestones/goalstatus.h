#pragma once

#include "model/dateinterval.h"
#include "model/fxrates.h"
#include "model/goalevaluator.h"
#include "model/goalmath.h"
#include "model/revenuegoal.h"

#include <QDateTime>

#include <optional>
#include <vector>

class Calendar;

// A goal's progress from its current total: the share reached, the time left in its period and, once 15 %
// of the period has passed with money in, the total the period is on course to reach.
GoalMath::Status goalStatus(qint64 current, qint64 target, const std::optional<DateInterval>& interval,
                            const QDateTime& now);

// The status of every goal, in order, from one pass over the points.
std::vector<GoalMath::Status> goalStatuses(const std::vector<RevenueGoal>& goals,
                                           const std::vector<GoalEvaluator::Point>& points,
                                           const RateTable& rates, const QDateTime& now,
                                           const Calendar& calendar);

// a − b, held at the 64-bit bounds.
qint64 saturatedDifference(qint64 a, qint64 b);
