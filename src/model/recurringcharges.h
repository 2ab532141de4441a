#pragma once

#include "model/eventpoint.h"
#include "model/recurringrevenue.h"

#include <QList>

#include <vector>

// The subscription charges of a point list, in list order with their billing periods read once, so that
// recurring revenue can be sampled at many moments without reading product names again.
class RecurringCharges {
public:
    explicit RecurringCharges(const QList<EventPoint>& points);

    // Monthly recurring revenue at a moment in milliseconds since 1970.
    qint64 mrr(qint64 at) const;

private:
    struct Charge {
        qint64 date;
        qint64 amount;
        Analytics::BillingPeriod period;
    };
    std::vector<Charge> m_charges;
};
