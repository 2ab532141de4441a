#include "design/apprevenuesummary.h"

#include "model/calendar.h"
#include "model/eventpoint.h"
#include "model/recordenums.h"

namespace {

// A stored text that names no environment counts as production.
bool isProduction(const QString& environmentRaw) {
    return environmentRaw != QLatin1String("sandbox") && environmentRaw != QLatin1String("test");
}

bool bringsRevenue(const QString& kindRaw) {
    const std::optional<SaleKind> kind = fromStoredText<SaleKind>(kindRaw);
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
    QList<EventPoint> points;
    points.reserve(sales.size());
    for (const SaleFigure& sale : sales) {
        if (!isProduction(sale.environmentRaw))
            continue;
        points.append({.date = sale.occurredAt,
                       .appID = sale.appID,
                       .kind = fromStoredText<SaleKind>(sale.kindRaw).value_or(SaleKind::purchase),
                       .amount = sale.appAmountMinor});
        if (sale.occurredAt <= now)
            summary.total += sale.appAmountMinor;
        if (bringsRevenue(sale.kindRaw) && (!summary.lastSaleAt || sale.occurredAt > *summary.lastSaleAt))
            summary.lastSaleAt = sale.occurredAt;
    }
    summary.last30 = computeKPIs(points, now, calendar).last30;
    return summary;
}
