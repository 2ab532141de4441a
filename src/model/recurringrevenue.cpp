/*
 * Guesses a billing period from a product name and offers a one-off revenue query that builds a
 * RecurringCharges for a single moment.
 */
#include "model/recurringrevenue.h"

#include "model/recurringcharges.h"

Analytics::BillingPeriod inferBillingPeriod(const std::optional<QString>& productName) {
    const QString name = productName ? productName->toLower() : QString();
    // Tested before "week", so "Annual, billed weekly" is yearly. A missing name matches nothing
    // and ends as monthly.
    if (name.contains(u"year") || name.contains(u"annual") || name.contains(u"12 month"))
        return Analytics::BillingPeriod::yearly;
    if (name.contains(u"week"))
        return Analytics::BillingPeriod::weekly;
    return Analytics::BillingPeriod::monthly;
}

qint64 Analytics::mrr(const QList<EventPoint>& points, const QDateTime& at) {
    return RecurringCharges(points).mrr(at.toMSecsSinceEpoch());
}
