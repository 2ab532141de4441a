/*
 * Adds up the sales per app in one pass, then builds the result from the app list, so a sum
 * gathered for an unlisted app goes unused.
 */
#include "design/revenuebyapp.h"

QHash<QUuid, Money> revenueByApp(const QList<RevenueApp>& apps, const std::optional<QDateTime>& start,
                                 const QList<SaleFigure>& sales, const QString& preferredBaseCurrency,
                                 const QDateTime& now) {
    QHash<QUuid, qint64> sums;
    for (const SaleFigure& sale : sales) {
        if (!sale.appID || sale.environmentRaw != QLatin1String("production"))
            continue;
        // Both ends count: a sale exactly at start or at now is included.
        if ((start && sale.occurredAt < *start) || sale.occurredAt > now)
            continue;
        sums[*sale.appID] += sale.appAmountMinor;
    }
    QHash<QUuid, Money> revenue;
    for (const RevenueApp& app : apps)
        revenue.insert(app.id,
                       Money{sums.value(app.id), app.currencyCode.value_or(preferredBaseCurrency).toUpper()});
    return revenue;
}
