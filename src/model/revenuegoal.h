#pragma once

#include "model/goalperiod.h"
#include "shared/widget/money.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// A target amount for all apps (no appID) or one app over a calendar period.
struct RevenueGoal {
    QUuid id;
    std::optional<QUuid> appID;
    QString periodRaw;
    qint64 targetMinor = 0;
    QString currency;
    QDateTime createdAt;
    bool celebrate = true;   // goals without it are never evaluated
    QStringList reachedKeys; // periods in which the goal was reached and celebrated

    // Unknown stored text reads as month.
    GoalPeriod period() const;
    void setPeriod(GoalPeriod period);

    Money target() const;
    void setTarget(const Money& target);

    bool operator==(const RevenueGoal&) const = default;
};
