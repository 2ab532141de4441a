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
    QList<EventPoint> points;
    points.reserve(sales.size());
    for (const SaleFigure& sale : sales) {
        if (!isProduction(sale.environmentRaw))
            continue;
        const std::optional<SaleKind> kind = fromStoredText<SaleKind>(sale.kindRaw);
        points.append({.date = sale.occurredAt,
                       .appID = sale.appID,
                       .kind = kind.value_or(SaleKind::other),
                       .amount = sale.appAmountMinor});
        if (sale.occurredAt.toMSecsSinceEpoch() <= nowMSecs)
            summary.total += sale.appAmountMinor;
        if (bringsRevenue(kind) && (!summary.lastSaleAt || sale.occurredAt > *summary.lastSaleAt))
            summary.lastSaleAt = sale.occurredAt;
    }
    summary.last30 = computeKPIs(points, now, calendar).last30;
    return summary;
}
