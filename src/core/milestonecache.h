#pragma once

#include "model/goalevaluator.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

class Calendar;
class StoreContext;
struct IngestedSale;

// Running totals over every production sale in the store, kept so that the common case, one new sale, costs
// one count query instead of a pass over the whole store.
struct MilestoneCache {
    qint64 count = 0;             // production sales in the store when last brought up to date
    QString currency;             // base currency of the sale that last built or updated it
    qint64 allTime = 0;           // every kind counts, reversals with their negative amounts
    QHash<qint64, qint64> perDay; // keyed by the start of each sale's day, in milliseconds since 1970
    std::vector<GoalEvaluator::Point> points;

    // Whether `sale` is provably the only production sale the cache has not seen.
    bool canTakeIncrementally(const IngestedSale& sale, qint64 productionCount) const;
    void add(const IngestedSale& sale, qint64 productionCount, const Calendar& calendar);
    static MilestoneCache rebuilt(StoreContext& context, const QString& currency, const Calendar& calendar);
};

// The start of the day of each moment, remembering the last day asked for: sales come in runs of one day.
class DayStarts {
public:
    explicit DayStarts(const Calendar& calendar)
        : m_calendar(calendar) {}
    qint64 startOf(const QDateTime& moment);

private:
    const Calendar& m_calendar;
    qint64 m_start = 0;
    qint64 m_end = 0; // empty until the first call
};

// Brings `cache` up to date with the stored `sale` and returns it. A failed count forces a rebuild; a
// failed fetch rebuilds from nothing.
const MilestoneCache& updateMilestoneCache(std::optional<MilestoneCache>& cache, const IngestedSale& sale,
                                           StoreContext& context, const Calendar& calendar);
