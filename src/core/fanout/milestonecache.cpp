/*
 * Keeps running production totals in step with the store: the sum of all time, the sums per day
 * and the points goals are measured on. A new sale is added directly when the store's count fits;
 * otherwise the history is read again by several readers and their parts are merged. Sales that
 * follow in the same batch are left out, so each sale is judged on the history up to itself.
 * DaySums gathers the daily sums of one reader during a rebuild.
 */
#include "core/fanout/milestonecache.h"

#include "model/calendar.h"
#include "model/ingestedsale.h"
#include "model/storecontext.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <mutex>

namespace {

const QString production = QStringLiteral("production");

// A failure gives no value instead of zero, so the caller can tell it from an empty store.
std::optional<qint64> countedProductionSales(StoreContext& context) {
    try {
        return context.keptSaleCount(production);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Trial starts and cancellations still enter the count and the sums; they are only left out of the
// goal points.
bool makesPoint(SaleKind kind) {
    return kind != SaleKind::trialStarted && kind != SaleKind::cancellation;
}

} // namespace

void DaySums::add(const QDateTime& moment, qint64 amount) {
    const qint64 at = moment.toMSecsSinceEpoch();
    // The day used last is tried first. An empty list fails the first test, so no day is read
    // before one exists.
    if (m_last >= m_days.size() || at < m_days[m_last].start || at >= m_days[m_last].end)
        m_last = dayOf(moment, at);
    m_days[m_last].sum += amount;
}

size_t DaySums::dayOf(const QDateTime& moment, qint64 at) {
    // The last known day starting at or before the moment, found without branches: over a history in no
    // order of time an ordinary search mispredicts half of its branches.
    size_t candidate = 0;
    // With 5 known days the steps are 2, 1 and 1, so the candidate can reach index 4 but not pass
    // the end.
    for (size_t length = m_days.size(); length > 1; length -= length / 2) {
        const size_t half = length / 2;
        candidate = m_days[candidate + half].start <= at ? candidate + half : candidate;
    }
    // The search also ends at index 0 when every known day starts later, so the start has to be
    // checked again.
    const bool startsBefore = !m_days.empty() && m_days[candidate].start <= at;
    if (startsBefore && at < m_days[candidate].end)
        return candidate;
    // The new day goes right after the candidate, or to the front when no day starts before it.
    // This keeps the list sorted, which the search relies on.
    const size_t position = startsBefore ? candidate + 1 : candidate;
    const DateInterval day = m_calendar.dayInterval(moment);
    m_days.insert(m_days.begin() + static_cast<std::ptrdiff_t>(position),
                  {day.start.toMSecsSinceEpoch(), day.end.toMSecsSinceEpoch(), 0});
    return position;
}

QHash<qint64, qint64> DaySums::sums() const {
    QHash<qint64, qint64> result;
    result.reserve(static_cast<qsizetype>(m_days.size()));
    for (const Day& day : m_days)
        result.insert(day.start, day.sum);
    return result;
}

bool MilestoneCache::canTakeIncrementally(const IngestedSale& sale, qint64 productionCount) const {
    // With 10 sales cached, a store count of 11 passes, while 10 or 12 leads to a rebuild. So does
    // another base currency, since its amounts cannot be added to the old sums.
    return currency == sale.baseAmount.currency && productionCount == count + 1;
}

void MilestoneCache::add(const IngestedSale& sale, qint64 productionCount, const Calendar& calendar) {
    allTime += sale.baseAmount.minor;
    // The key is the same day start that a rebuild uses, so both add to one entry; a new day
    // begins at 0.
    perDay[calendar.dayInterval(sale.occurredAt).start.toMSecsSinceEpoch()] += sale.baseAmount.minor;
    if (makesPoint(sale.kind)) {
        points.push_back({sale.appID.isNull() ? std::nullopt : std::optional(sale.appID), sale.occurredAt,
                          sale.baseAmount.minor, sale.baseAmount.currency, sale.appAmount.minor,
                          sale.appAmount.currency});
    }
    count = productionCount;
}

void MilestoneCache::remove(const IngestedSale& sale, const Calendar& calendar) {
    allTime -= sale.baseAmount.minor;
    // A day whose sum falls to 0 keeps its entry.
    perDay[calendar.dayInterval(sale.occurredAt).start.toMSecsSinceEpoch()] -= sale.baseAmount.minor;
    if (makesPoint(sale.kind)) {
        const std::optional<QUuid> appID = sale.appID.isNull() ? std::nullopt : std::optional(sale.appID);
        // Points carry no sale id, so app, time and base amount identify one. Of several matches
        // only the last in the list goes.
        const auto point = std::find_if(points.rbegin(), points.rend(), [&](const GoalEvaluator::Point& p) {
            return p.appID == appID && p.date == sale.occurredAt && p.baseMinor == sale.baseAmount.minor;
        });
        // The base of a reverse iterator lies one element further on, so the iterator is advanced
        // first to erase the match itself.
        if (point != points.rend())
            points.erase(std::next(point).base());
    }
    --count;
}

MilestoneCache MilestoneCache::rebuilt(StoreContext& context, const QString& currency,
                                       const Calendar& calendar) {
    // What each reader of the history gathers on its own thread. Each has its own calendar, whose time zone
    // is not shared between threads. Points go to the cache in batches while the reading goes on, so that
    // filling the one long list overlaps the reading instead of following it.
    struct Gathered {
        // The day sums keep a reference to the calendar member, not to the parameter. The member
        // is therefore declared before them, and a Gathered must stay where it was created.
        explicit Gathered(const Calendar& calendar)
            : calendar(QTimeZone(calendar.timeZone().id()), calendar.firstWeekday())
            , days(this->calendar) {}
        Calendar calendar;
        DaySums days;
        qint64 count = 0;
        qint64 allTime = 0;
        std::vector<GoalEvaluator::Point> batch;
    };
    constexpr size_t batchSize = 4096;
    const auto empty = [&] {
        return MilestoneCache{.count = 0, .currency = currency, .allTime = 0, .perDay = {}, .points = {}};
    };
    std::vector<std::unique_ptr<Gathered>> readers;
    for (int reader = 0; reader < StoreContext::wholeHistoryReaders(); ++reader)
        readers.push_back(std::make_unique<Gathered>(calendar));
    MilestoneCache cache = empty();
    std::mutex pointsMutex;
    // The lock guards the shared list of points; a batch belongs to its own reader.
    const auto handOver = [&](Gathered& gathered) {
        const std::lock_guard lock(pointsMutex);
        std::move(gathered.batch.begin(), gathered.batch.end(), std::back_inserter(cache.points));
        gathered.batch.clear();
    };
    try {
        // Growing a list of a million points step by step would copy it again and again.
        cache.points.reserve(static_cast<size_t>(std::max<qint64>(0, context.keptSaleCount(production))));
        // The reader's number picks its own figures, so counting and summing need no lock. Only a
        // full batch of 4096 points takes it.
        context.forEachSaleFigures(production, [&](int reader, const SaleEvent& sale) {
            Gathered& gathered = *readers[static_cast<size_t>(reader)];
            ++gathered.count;
            gathered.allTime += sale.amountBaseMinor;
            gathered.days.add(sale.occurredAt, sale.amountBaseMinor);
            if (makesPoint(sale.kind())) {
                gathered.batch.push_back({sale.appID, sale.occurredAt, sale.amountBaseMinor,
                                          sale.baseCurrency, sale.amountMinor, sale.currency});
                if (gathered.batch.size() == batchSize)
                    handOver(gathered);
            }
        });
    } catch (const std::exception&) {
        // A failed fetch counts as an empty one.
        return empty();
    }
    // Hands over what is left in each batch. Two readers may have met sales of the same day, so
    // the daily sums are added, not assigned.
    for (const auto& gathered : readers) {
        handOver(*gathered);
        cache.count += gathered->count;
        cache.allTime += gathered->allTime;
        const QHash<qint64, qint64> sums = gathered->days.sums();
        for (auto day = sums.cbegin(); day != sums.cend(); ++day)
            cache.perDay[day.key()] += day.value();
    }
    return cache;
}

const MilestoneCache& updateMilestoneCache(std::optional<MilestoneCache>& cache, const IngestedSale& sale,
                                           StoreContext& context, const Calendar& calendar,
                                           std::span<const IngestedSale> storedAfter) {
    const auto isProduction = [](const IngestedSale& s) {
        return s.environment == SaleEnvironment::production;
    };
    // Example: the cache holds 10 and a batch of three production sales brings the store to 13.
    // The first sale has 2 unseen followers, and 13 - 2 = 11 is one more than 10, so it is added
    // directly; the next two arrive at 12 and 13 in the same way.
    const qint64 unseen = std::count_if(storedAfter.begin(), storedAfter.end(), isProduction);
    const std::optional<qint64> counted = countedProductionSales(context);
    if (cache && counted && cache->canTakeIncrementally(sale, *counted - unseen)) {
        cache->add(sale, *counted - unseen, calendar);
        return *cache;
    }
    // The rebuild also reads the later sales of the batch, which are taken out again below. The
    // count drops with them, so the next sale can be added directly.
    cache = MilestoneCache::rebuilt(context, sale.baseAmount.currency, calendar);
    for (const IngestedSale& later : storedAfter) {
        if (isProduction(later))
            cache->remove(later, calendar);
    }
    return *cache;
}
