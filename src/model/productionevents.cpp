/*
 * Supplies the analytics side with its 13-month cutoff and with flattened sales, whose raw
 * provider and kind texts are resolved through SaleEvent's accessors.
 */
#include "model/productionevents.h"

#include "model/calendar.h"
#include "model/saleevent.h"

#include <limits>

QDateTime productionEventsCutoff(const QDateTime& now, const Calendar& calendar) {
    const QDateTime cutoff = calendar.addMonths(now, -13);
    // Half the minimum is still far in the past but leaves room for arithmetic before 64-bit
    // overflow.
    if (!cutoff.isValid())
        return QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::min() / 2, Qt::UTC);
    return cutoff;
}

EventPoint eventPoint(const SaleEvent& event) {
    return {.date = event.occurredAt,
            .appID = event.appID,
            .provider = event.provider(),
            .kind = event.kind(),
            .amount = event.amountBaseMinor,
            .country = event.country,
            .product = event.productName};
}
