#pragma once

#include "model/milestone.h"

#include <QString>

#include <optional>

class UserDefaults;

// Decides which automatic milestone a sale reaches and remembers what has fired, so nothing fires twice.
class MilestoneEngine {
public:
    // All amounts in minor units of `currency`.
    struct Totals {
        qint64 todayBefore = 0;
        qint64 todayAfter = 0;
        qint64 bestPreviousDay = 0; // best total of any other day, 0 when there is none
        qint64 allTimeBefore = 0;
        qint64 allTimeAfter = 0;
        QString currency;
        QString dayKey; // names today, "yyyy-MM-dd"
    };

    // The application keeps the fired set in the standard defaults under "milestones.fired.v1".
    MilestoneEngine(UserDefaults& store, QString firedKey);

    // An all-time threshold beats a record day, which beats the first sale of the day. The fired set is
    // written back on every call.
    std::optional<Milestone> evaluateMilestones(const Totals& totals) const;

private:
    UserDefaults& m_store;
    QString m_firedKey;
};
