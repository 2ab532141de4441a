/*
 * Sums stored sales per app and currency, then turns the sums into the revenue and sales count of
 * each limb. Every reader fills its own table during the store's pass; the tables are merged as
 * integers, and only then does conversion to floating point begin.
 */
#include "tree/treegrowthinput.h"

#include "model/storecontext.h"
#include "model/storeerror.h"
#include "shared/widget/money.h"

#include <QHash>

#include <cmath>
#include <map>

namespace {

struct AppSums {
    // Minor units by stored base currency; 128 bits, so no sum of 64-bit amounts can overflow.
    std::map<QString, __int128> minor;
    // Counts only events with a positive amount, so a refund lowers the revenue but not this
    // number.
    int sales = 0;
};
using Sums = QHash<QUuid, AppSums>;

// The currency's fraction digits set the divisor: 1999 with two digits becomes 19.99.
double majorUnits(__int128 minor, const QString& currency) {
    return static_cast<double>(static_cast<long double>(minor) /
                               std::pow(10.0L, Money::fractionDigits(currency)));
}

} // namespace

TreeGrowth::Input treeGrowthInput(const std::vector<TrackedApp>& apps, const StoreContext& context,
                                  const QString& baseCurrency, const FXRates& rates) {
    const QString base = baseCurrency.toUpper();
    std::vector<Sums> readers(static_cast<std::size_t>(StoreContext::wholeHistoryReaders()) + 1);
    try {
        context.forEachSaleFigures(QStringLiteral("production"), [&](int reader, const SaleEvent& sale) {
            if (!sale.appID || sale.kindRaw == u"trialStarted" || sale.kindRaw == u"cancellation")
                return;
            // Each reader index has its own slot, so readers working at the same time share no
            // table.
            AppSums& sums = readers[static_cast<std::size_t>(reader)][*sale.appID];
            const QString stored = sale.baseCurrency.isEmpty() ? base : sale.baseCurrency.toUpper();
            sums.minor[stored] += sale.amountBaseMinor;
            if (sale.amountBaseMinor > 0)
                ++sums.sales;
        });
    } catch (const StoreError&) {
        // Dropping every table avoids showing partial sums gathered before the failure.
        readers.assign(readers.size(), {});
    }

    Sums total;
    for (const Sums& reader : readers)
        for (auto app = reader.begin(); app != reader.end(); ++app) {
            AppSums& into = total[app.key()];
            for (const auto& [currency, minor] : app.value().minor)
                into.minor[currency] += minor;
            into.sales += app.value().sales;
        }

    TreeGrowth::Input input;
    input.limbs.reserve(apps.size());
    for (const TrackedApp& app : apps) {
        // An app without sales still gets a limb, with zeros, which keeps limbs aligned with the
        // app list.
        TreeGrowth::Limb limb{app.id, app.colorHex, 0, 0};
        if (const auto found = total.constFind(app.id); found != total.constEnd()) {
            double revenue = 0;
            for (const auto& [currency, minor] : found->minor) {
                const double amount = majorUnits(minor, currency);
                const std::optional<double> rate = crossRate(currency, base, rates.rates);
                revenue += rate ? amount * *rate : amount;
            }
            // Refunds can outweigh sales: 30 earned and 50 refunded gives revenue 0, yet the sale
            // still counts.
            limb.revenue = std::max(0.0, revenue);
            limb.sales = found->sales;
        }
        input.limbs.push_back(limb);
    }
    return input;
}
