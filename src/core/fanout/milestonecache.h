#pragma once

#include "model/goalevaluator.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>
#include <span>
#include <vector>

class Calendar;
class StoreContext;
struct IngestedSale;

// Running totals over every production sale in the store, kept so that the common case, one new sale, costs
// one look at the store's kept count instead of a pass over the whole store.
struct MilestoneCache {
    qint64 count = 0;             // production sales in the store when last brought up to date
    QString currency;             // base currency of the sale that last built or updated it
    qint64 allTime = 0;           // every kind counts, reversals with their negative amounts
    QHash<qint64, qint64> perDay; // keyed by the start of each sale's day, in milliseconds since 1970
    std::vector<GoalEvaluator::Point> points;

    // Whether `sale` is provably the only production sale the cache has not seen.
    bool canTakeIncrementally(const IngestedSale& sale, qint64 productionCount) const;
    void add(const IngestedSale& sale, qint64 productionCount, const Calendar& calendar);
    // Takes back what `add` or a rebuild counted of a production sale.
    void remove(const IngestedSale& sale, const Calendar& calendar);
    static MilestoneCache rebuilt(StoreContext& context, const QString& currency, const Calendar& calendar);
};

// Sums per calendar day of moments in any order. The calendar is asked for each day's bounds once; later
// moments find their day among the known ones.
class DaySums {
public:
    explicit DaySums(const Calendar& calendar)
        : m_calendar(calendar) {}
    void add(const QDateTime& moment, qint64 amount);
    // Keyed by the start of each day, in milliseconds since 1970.
    QHash<qint64, qint64> sums() const;

private:
    // The index of the day of the moment, added when it is not yet known.
    size_t dayOf(const QDateTime& moment, qint64 at);

    struct Day {
        qint64 start;
        qint64 end;
        qint64 sum;
    };
    const Calendar& m_calendar;
    std::vector<Day> m_days; // by start; the days never overlap
    size_t m_last = 0;       // sales come in runs of one day
};

// Brings `cache` up to date with the stored `sale` and returns it. `storedAfter` are the sales stored with it
// in one batch that follow it: the cache leaves them out, as if they were not stored yet. A failed count
// forces a rebuild; a failed fetch rebuilds from nothing.
const MilestoneCache& updateMilestoneCache(std::optional<MilestoneCache>& cache, const IngestedSale& sale,
                                           StoreContext& context, const Calendar& calendar,
                                           std::span<const IngestedSale> storedAfter = {});
