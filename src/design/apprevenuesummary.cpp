#include "design/apprevenuesummary.h"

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
                                          const QString& preferredBaseCurrency, const QDateTime& now) {
    AppRevenueSummary summary;
    summary.currency = appCurrency.value_or(preferredBaseCurrency);
    for (const SaleFigure& sale : sales) {
        if (!isProduction(sale.environmentRaw))
            continue;
        if (sale.occurredAt <= now)
            summary.total += sale.appAmountMinor;
        if (bringsRevenue(sale.kindRaw) && (!summary.lastSaleAt || sale.occurredAt > *summary.lastSaleAt))
            summary.lastSaleAt = sale.occurredAt;
    }
    return summary;
}
