#include "design/apprevenuesummary.h"

#include "model/calendar.h"
#include "model/eventpoint.h"
#include "model/recordenums.h"

namespace {

// A stored text that names no environment counts as production.
bool isProduction(const QString& environmentRaw) {
    return environmentRaw != QLatin1String("sandbox") && environmentRaw != QLatin1String("test");
}

// A kind text that names no kind counts as a sale.
bool bringsRevenue(const std::optional<SaleKind>& kind) {
    if (!kind)
        return true;
    return *kind != SaleKind::trialStarted && *kind != SaleKind::cancellation && !isReversal(*kind);
}

} // namespace

AppRevenueSummary AppRevenueSummary::make(const QList<SaleFigure>& sales,
                                          const std::optional<QString>& appCurrency,
                                          const QString& preferredBaseCurrency, const QDateTime& now,
                                          const Calendar& calendar) {
    AppRevenueSummary summary;
    summary.currency = appCurrency.value_or(preferredBaseCurrency);
    // Compared as instants: comparing a local time with each sale would convert it each time.
    const qint64 nowMSecs = now.toMSecsSinceEpoch();
    // The last 30 days and the 30 before them, in calendar days or in hours, reach back a little over 60
    // days; older points would only feed the other figures, which the card does not show.
    const qint64 lookBackMSecs = nowMSecs - 70 * qint64(86'400'000);
    QList<EventPoint> points;
    points.reserve(sales.size());
    // Sales share a handful of kind texts: each is read once.
    QString lastKindRaw;
    std::optional<SaleKind> lastKind = fromStoredText<SaleKind>(lastKindRaw);
    for (const SaleFigure& sale : sales) {
        if (!isProduction(sale.environmentRaw))
            continue;
        if (sale.kindRaw != lastKindRaw) {
            lastKindRaw = sale.kindRaw;
            lastKind = fromStoredText<SaleKind>(lastKindRaw);
        }
        const std::optional<SaleKind> kind = lastKind;
        if (sale.occurredAt.toMSecsSinceEpoch() >= lookBackMSecs)
            points.append({.date = sale.occurredAt,
                           .appID = sale.appID,
                           .kind = kind.value_or(SaleKind::other),
                           .amount = sale.appAmountMinor});
        if (sale.occurredAt.toMSecsSinceEpoch() <= nowMSecs)
            summary.total += sale.appAmountMinor;
        if (bringsRevenue(kind) && (!summary.lastSaleAt || sale.occurredAt > *summary.lastSaleAt))
            summary.lastSaleAt = sale.occurredAt;
    }
    // The same instant in UTC: the calendar places it in its zone, and instant arithmetic on a local time
    // would ask the system's zone at every step.
    summary.last30 = computeKPIs(points, now.toUTC(), calendar).last30;
    return summary;
}
