/*
 * Keeps running totals of production sales: a new sale is added when the cache is exactly one sale
 * behind the store, and otherwise everything is recounted. updateMilestoneCache expects the sale
 * to be stored already, because it compares the store's count with the cached one.
 */
#include "core/milestonecache.h"

#include "model/calendar.h"
#include "model/ingestedsale.h"
#include "model/storecontext.h"

#include <algorithm>

namespace {

const QString production = QStringLiteral("production");

std::vector<SaleEvent> fetchedProductionSales(StoreContext& context) {
    try {
        return context.sales(production);
    } catch (const std::exception&) {
        // The rebuilt cache then has count 0, so with three sales stored the next one counts 4,
        // not 1, and forces another rebuild.
        return {};
    }
}

std::optional<qint64> countedProductionSales(StoreContext& context) {
    try {
        return context.saleCount(production);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

qint64 DayStarts::startOf(const QDateTime& moment) {
    const qint64 at = moment.toMSecsSinceEpoch();
    // The day includes its start but not its end. Sales that follow one another within a day reuse
    // the bounds without asking the calendar.
    if (at < m_start || at >= m_end) {
        const DateInterval day = m_calendar.dayInterval(moment);
        m_start = day.start.toMSecsSinceEpoch();
        m_end = day.end.toMSecsSinceEpoch();
    }
    return m_start;
}

// With 10 sales cached, a store count of 11 allows adding. A count of 12, after two sales stored
// together, or an unchanged 10 forces a rebuild, as does another currency, whose amounts cannot
// join the same sums.
bool MilestoneCache::canTakeIncrementally(const IngestedSale& sale, qint64 productionCount) const {
    return currency == sale.baseAmount.currency && productionCount == count + 1;
}

void MilestoneCache::add(const IngestedSale& sale, qint64 productionCount, const Calendar& calendar) {
    allTime += sale.baseAmount.minor;
    perDay[DayStarts(calendar).startOf(sale.occurredAt)] += sale.baseAmount.minor;
    // Trials and cancellations give no goal point but still raise the count, which must match the
    // store's.
    if (sale.kind != SaleKind::trialStarted && sale.kind != SaleKind::cancellation) {
        points.push_back({sale.appID.isNull() ? std::nullopt : std::optional(sale.appID), sale.occurredAt,
                          sale.baseAmount.minor, sale.baseAmount.currency, sale.appAmount.minor,
                          sale.appAmount.currency});
    }
    count = productionCount;
}

MilestoneCache MilestoneCache::rebuilt(StoreContext& context, const QString& currency,
                                       const Calendar& calendar) {
    const std::vector<SaleEvent> sales = fetchedProductionSales(context);
    MilestoneCache cache{.count = static_cast<qint64>(sales.size()),
                         .currency = currency,
                         .allTime = 0,
                         .perDay = {},
                         .points = GoalEvaluator::points(sales)};
    DayStarts days(calendar);
    for (const SaleEvent& sale : sales) {
        cache.allTime += sale.amountBaseMinor;
        cache.perDay[days.startOf(sale.occurredAt)] += sale.amountBaseMinor;
    }
    return cache;
}

const MilestoneCache& updateMilestoneCache(std::optional<MilestoneCache>& cache, const IngestedSale& sale,
                                           StoreContext& context, const Calendar& calendar) {
    // A failed count becomes -1, which never equals count + 1 since count is at least 0, so the
    // cache is rebuilt.
    const qint64 counted = countedProductionSales(context).value_or(-1);
    if (cache && cache->canTakeIncrementally(sale, counted))
        cache->add(sale, counted, calendar);
    else
        cache = MilestoneCache::rebuilt(context, sale.baseAmount.currency, calendar);
    return *cache;
}
