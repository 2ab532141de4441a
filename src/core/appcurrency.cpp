#include "core/appcurrency.h"

#include "model/storecontext.h"
#include "model/trackedapp.h"

#include <map>

namespace {

struct Tally {
    qint64 count = 0;
    // Magnitudes of different currencies added as plain numbers: only a tie-breaker. 128 bits so that no
    // sum of stored amounts overflows.
    __int128 total = 0;
};

__int128 magnitude(qint64 amount) {
    const __int128 wide = amount;
    return wide < 0 ? -wide : wide;
}

bool isRevenueKind(const QString& kindRaw) {
    return kindRaw != u"trialStarted" && kindRaw != u"cancellation" && kindRaw != u"refund" &&
           kindRaw != u"chargeback";
}

bool movesMoney(const QString& kindRaw) {
    return kindRaw != u"trialStarted" && kindRaw != u"cancellation";
}

bool isLiveEnvironment(const QString& environmentRaw) {
    return environmentRaw != u"sandbox" && environmentRaw != u"test";
}

} // namespace

std::optional<QString> mostFrequentCurrency(const QList<CurrencyAmount>& amounts) {
    std::map<QString, Tally> tallies; // ascending by code
    for (const CurrencyAmount& amount : amounts) {
        if (amount.amountMinor == 0)
            continue;
        Tally& tally = tallies[amount.currency.toUpper()];
        ++tally.count;
        tally.total += magnitude(amount.amountMinor);
    }
    if (tallies.empty())
        return std::nullopt;
    auto best = tallies.begin();
    for (auto it = std::next(best); it != tallies.end(); ++it) {
        const bool more = it->second.count > best->second.count;
        const bool tieButLarger =
            it->second.count == best->second.count && it->second.total > best->second.total;
        if (more || tieButLarger)
            best = it;
    }
    return best->first;
}

void refreshAppCurrency(StoreContext& context, TrackedApp& app, const QDateTime& now) {
    QList<CurrencyAmount> revenue;
    QList<CurrencyAmount> fallback;
    for (const auto& sale : context.saleAmounts(app.id, now.addSecs(-appCurrencyWindowSeconds))) {
        if (isRevenueKind(sale.kindRaw) && isLiveEnvironment(sale.environmentRaw))
            revenue.append({sale.currency, sale.amountMinor});
        if (movesMoney(sale.kindRaw))
            fallback.append({sale.currency, sale.amountMinor});
    }
    auto code = mostFrequentCurrency(revenue);
    if (!code)
        code = mostFrequentCurrency(fallback);
    if (!code || app.currencyCode == code)
        return;
    app.currencyCode = *code;
    context.update(app);
}
