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

using Tallies = std::map<QString, Tally>; // ascending by upper-cased code

std::optional<QString> best(const Tallies& tallies) {
    if (tallies.empty())
        return std::nullopt;
    auto winner = tallies.begin();
    for (auto it = std::next(winner); it != tallies.end(); ++it) {
        const bool more = it->second.count > winner->second.count;
        const bool tieButLarger =
            it->second.count == winner->second.count && it->second.total > winner->second.total;
        if (more || tieButLarger)
            winner = it;
    }
    return winner->first;
}

} // namespace

std::optional<QString> mostFrequentCurrency(const QList<CurrencyAmount>& amounts) {
    Tallies tallies;
    for (const CurrencyAmount& amount : amounts) {
        if (amount.amountMinor == 0)
            continue;
        Tally& tally = tallies[amount.currency.toUpper()];
        ++tally.count;
        tally.total += magnitude(amount.amountMinor);
    }
    return best(tallies);
}

// Counted by the database: the window may hold thousands of sales and this runs after every batch.
void refreshAppCurrency(StoreContext& context, TrackedApp& app, const QDateTime& now) {
    Tallies revenue;
    Tallies fallback;
    for (const auto& group : context.amountTallies(app.id, now.addSecs(-appCurrencyWindowSeconds))) {
        const QString code = group.currency.toUpper();
        const __int128 total = (__int128(group.magnitudeHigh) << 32) + group.magnitudeLow;
        const auto add = [&](Tallies& tallies) {
            tallies[code].count += group.count;
            tallies[code].total += total;
        };
        if (isRevenueKind(group.kindRaw) && isLiveEnvironment(group.environmentRaw))
            add(revenue);
        if (movesMoney(group.kindRaw))
            add(fallback);
    }
    auto code = best(revenue);
    if (!code)
        code = best(fallback);
    if (!code || app.currencyCode == code)
        return;
    app.currencyCode = *code;
    context.update(app);
}
