#pragma once

#include <QtGlobal>

#include <optional>

namespace GoalMath {

// A goal's progress as the milestones screen shows it; amounts in minor units of the goal's currency.
struct Status {
    qint64 current = 0;
    qint64 target = 0;
    double fraction = 0;             // share of the target reached
    std::optional<double> timeLeft;  // seconds until the period ends; none for all time
    std::optional<qint64> projected; // the total the period is on course to reach

    bool operator==(const Status&) const = default;
};

} // namespace GoalMath
