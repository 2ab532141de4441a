/*
 * Reduces sale points to subscription charges once, then answers revenue queries by scanning those
 * charges. The constructor filters and infers each billing period; mrr() afterwards needs just
 * dates, amounts and periods.
 */
#include "model/recurringcharges.h"

#include "model/billingperiodcache.h"

#include <cmath>

namespace {

constexpr qint64 weekMSecs = 604'800'000;
constexpr qint64 thirtyDaysMSecs = 2'592'000'000;
constexpr qint64 yearMSecs = 31'536'000'000;

// Clamps before the cast, since converting an out-of-range double to an integer is undefined. The
// limit is 2^63 because the largest qint64 has no exact double.
qint64 roundedToMinorUnits(double sum) {
    const double rounded = std::round(sum); // halves away from zero
    if (!(rounded < 9223372036854775808.0))
        return std::numeric_limits<qint64>::max();
    if (!(rounded >= -9223372036854775808.0))
        return std::numeric_limits<qint64>::min();
    return qint64(rounded);
}

} // namespace

RecurringCharges::RecurringCharges(const QList<EventPoint>& points) {
    BillingPeriodCache periods;
    for (const EventPoint& point : points) {
        if (point.amount <= 0 || !isSubscriptionCharge(point.kind))
            continue;
        m_charges.push_back({point.date.toMSecsSinceEpoch(), point.amount, periods.periodOf(point.product)});
    }
}

qint64 RecurringCharges::mrr(qint64 at) const {
    double sum = 0;
    for (const Charge& charge : m_charges) {
        // Also keeps the age below from going negative, which would pass every period check.
        if (charge.date > at)
            continue;
        const qint64 age = at - charge.date;
        switch (charge.period) {
        case Analytics::BillingPeriod::weekly:
            if (age < weekMSecs)
                sum += double(charge.amount) * 52.0 / 12.0;
            break;
        case Analytics::BillingPeriod::monthly:
            if (age < thirtyDaysMSecs)
                sum += double(charge.amount);
            break;
        case Analytics::BillingPeriod::yearly:
            if (age < yearMSecs)
                sum += double(charge.amount) / 12.0;
            break;
        }
    }
    // Rounding once at the end keeps fractions: three yearly charges of 100 give 25, not three
    // times 8.
    return roundedToMinorUnits(sum);
}
