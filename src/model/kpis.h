#pragma once

#include "model/eventpoint.h"

#include <QList>

#include <vector>

class Calendar;

// One KPI card: the figure, what it is compared with, and the two running series of its sparkline.
struct KPIValue {
    qint64 current = 0;
    qint64 previous = 0;
    std::vector<qint64> sparkline;  // the current period so far, oldest first
    std::vector<qint64> comparison; // the period compared with, oldest first; may be empty
    int slotCount = 0; // positions of the whole period on the sparkline's axis ("slots" is a Qt keyword)

    bool operator==(const KPIValue&) const = default;
};

struct KPIs {
    KPIValue today;
    KPIValue month;
    KPIValue last30;
    KPIValue mrr;

    bool operator==(const KPIs&) const = default;
};

// Today against yesterday up to the same time of day, the month against the previous month up to the same
// elapsed time, the last 30 days against the 30 before, and recurring revenue against 30 days ago.
KPIs computeKPIs(const QList<EventPoint>& points, const QDateTime& now, const Calendar& calendar);
