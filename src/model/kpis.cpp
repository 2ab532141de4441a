/*
 * Turns sale points into the four KPI cards for one moment. computeKPIs first fixes all window
 * bounds, then loads the points from the earliest bound on into one SortedAmounts, which answers
 * each sum for today, the month and the last 30 days. A new window must therefore also enter that
 * earliest bound, or its older points silently count as zero. Recurring revenue takes a separate
 * path through RecurringCharges, which gets the full list of points.
 */
#include "model/kpis.h"

#include "model/analytics.h"
#include "model/calendar.h"
#include "model/recurringcharges.h"

#include <algorithm>

namespace {

// The 64-bit type matters: 30 days are 2,592,000,000 ms, more than a 32-bit int holds.
constexpr qint64 hourMSecs = 3'600'000;
constexpr qint64 dayMSecs = 86'400'000;
constexpr qint64 weekMSecs = 7 * dayMSecs;

// The points from a lower bound on, sorted by date with prefix sums, so that every window sum is two
// binary searches. Integer sums do not depend on the order of addition, so this equals summing in place.
class SortedAmounts {
public:
    SortedAmounts(const QList<EventPoint>& points, qint64 from) {
        std::vector<std::pair<qint64, qint64>> kept;
        kept.reserve(size_t(points.size()));
        for (const EventPoint& point : points) {
            const qint64 date = point.date.toMSecsSinceEpoch();
            if (date >= from)
                kept.emplace_back(date, point.amount);
        }
        std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        m_dates.reserve(kept.size());
        m_prefix.reserve(kept.size() + 1);
        // Entry i is the sum of the first i amounts, hence the leading zero and one entry more
        // than there are dates. Amounts 5, -2, 4 give 0, 5, 3, 7, and the last two sum to 7 - 5 =
        // 2.
        m_prefix.push_back(0);
        for (const auto& [date, amount] : kept) {
            m_dates.push_back(date);
            m_prefix.push_back(m_prefix.back() + amount);
        }
    }

    // Points with from <= date < to.
    qint64 sum(qint64 from, qint64 to) const {
        if (to <= from)
            return 0;
        return m_prefix[countBefore(to)] - m_prefix[countBefore(from)];
    }
    qint64 sum(const QDateTime& from, const QDateTime& to) const {
        // An invalid bound makes the window empty instead of being turned into a timestamp.
        if (!from.isValid() || !to.isValid())
            return 0;
        return sum(from.toMSecsSinceEpoch(), to.toMSecsSinceEpoch());
    }
    // Points with from <= date <= through.
    qint64 sumThrough(qint64 from, qint64 through) const { return sum(from, through + 1); }

private:
    size_t countBefore(qint64 date) const {
        // lower_bound stops at the first equal date, which makes a window's start included and its
        // end excluded.
        return size_t(std::lower_bound(m_dates.begin(), m_dates.end(), date) - m_dates.begin());
    }

    std::vector<qint64> m_dates;
    std::vector<qint64> m_prefix;
};

QDateTime orFallback(const QDateTime& date, const QDateTime& fallback) {
    return date.isValid() ? date : fallback;
}

qint64 msecs(const QDateTime& date) {
    return date.toMSecsSinceEpoch();
}

// Running totals of count hourly sums from base, each over [base + i hours, base + i + 1 hours).
std::vector<qint64> hourlyRunning(const SortedAmounts& sums, const QDateTime& base, int count) {
    std::vector<qint64> values;
    values.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const qint64 start = msecs(base) + i * hourMSecs;
        values.push_back(sums.sum(start, start + hourMSecs));
    }
    return Analytics::runningTotals(values);
}

// Running totals of count daily sums from base, each over one calendar day.
std::vector<qint64> dailyRunning(const SortedAmounts& sums, const QDateTime& base, int count,
                                 const Calendar& calendar) {
    std::vector<qint64> values;
    values.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        // Stepping by calendar days, not by 24 hours, keeps the buckets on day boundaries across
        // clock changes.
        const QDateTime start = orFallback(calendar.addDays(base, i), base);
        values.push_back(sums.sum(start, calendar.addDays(start, 1)));
    }
    return Analytics::runningTotals(values);
}

// Whole calendar days from start to moment.
int wholeDaysBetween(const QDateTime& start, const QDateTime& moment, const Calendar& calendar) {
    const QDateTime from = calendar.local(start);
    const QDateTime to = calendar.local(moment);
    int days = int(from.date().daysTo(to.date()));
    // A last day not yet complete does not count: 1 March 08:00 to 3 March 07:00 is 1 day, not 2.
    if (days > 0 && to.time() < from.time())
        --days;
    return std::max(days, 0);
}

int daysInMonthOf(const QDateTime& moment, const Calendar& calendar) {
    const QDate day = calendar.date(moment);
    return day.isValid() ? day.daysInMonth() : 31;
}

} // namespace

KPIs computeKPIs(const QList<EventPoint>& points, const QDateTime& now, const Calendar& calendar) {
    const QDateTime todayStart = calendar.startOfDay(now);
    const QDateTime yesterdayStart = orFallback(calendar.addDays(todayStart, -1), todayStart);
    const QDateTime dayAgo = now.addMSecs(-dayMSecs);
    const QDateTime monthStart = orFallback(calendar.monthInterval(now).start, todayStart);
    const QDateTime previousMonthStart = orFallback(calendar.addMonths(monthStart, -1), monthStart);
    // Capped at this month's start, since the previous month may be shorter: at noon on 31 March
    // 2025 the elapsed 30.5 days would run from 1 February into 3 March.
    const QDateTime previousMonthEnd =
        std::min(monthStart, previousMonthStart.addMSecs(msecs(now) - msecs(monthStart)));
    const QDateTime last30Start = now.addMSecs(-30 * dayMSecs);
    const QDateTime previous30Start = now.addMSecs(-60 * dayMSecs);
    // Window ends are excluded, so the extra second lets a sale dated exactly now count.
    const QDateTime end = now.addMSecs(1'000);
    // Thirty days from here end just before the 30 calendar days that include today.
    const QDateTime comparison30Start = orFallback(calendar.addDays(todayStart, -59), previous30Start);
    const QList<QDateTime> last30Buckets = bucketStarts(ChartRange::d30, now, calendar);

    // Which bound is earliest depends on the date: on 31 August the previous month began 61 days
    // ago, before both 60-day bounds.
    qint64 earliest = std::min(
        {msecs(yesterdayStart), msecs(previousMonthStart), msecs(previous30Start), msecs(comparison30Start)});
    if (!last30Buckets.isEmpty())
        earliest = std::min(earliest, msecs(last30Buckets.front()));
    const SortedAmounts sums(points, earliest);

    KPIs kpis;

    // At 14:20 the hour is 14, giving 15 buckets with the current hour last.
    const int hourOfDay = calendar.local(now).time().hour();
    kpis.today = {sums.sum(todayStart, end), sums.sum(yesterdayStart, dayAgo),
                  hourlyRunning(sums, todayStart, hourOfDay + 1), hourlyRunning(sums, yesterdayStart, 24),
                  24};

    // The axis takes the longer of the two months so that both lines fit: 31 for March against
    // February.
    const int previousMonthDays = daysInMonthOf(previousMonthStart, calendar);
    kpis.month = {sums.sum(monthStart, end), sums.sum(previousMonthStart, previousMonthEnd),
                  dailyRunning(sums, monthStart, wholeDaysBetween(monthStart, now, calendar) + 1, calendar),
                  dailyRunning(sums, previousMonthStart, previousMonthDays, calendar),
                  std::max(daysInMonthOf(now, calendar), previousMonthDays)};

    std::vector<qint64> bucketSums;
    bucketSums.reserve(size_t(last30Buckets.size()));
    for (qsizetype i = 0; i < last30Buckets.size(); ++i) {
        const qint64 start = msecs(last30Buckets[i]);
        bucketSums.push_back(i + 1 < last30Buckets.size() ? sums.sum(start, msecs(last30Buckets[i + 1]))
                                                          : sums.sumThrough(start, msecs(now)));
    }
    // Both figures use rolling windows of 30 times 24 hours, while the comparison line uses
    // calendar days, so its last value can differ from the previous figure.
    kpis.last30 = {sums.sum(last30Start, end), sums.sum(previous30Start, last30Start),
                   Analytics::runningTotals(bucketSums), dailyRunning(sums, comparison30Start, 30, calendar),
                   30};

    const RecurringCharges charges(points);
    std::vector<qint64> samples;
    // Counting down puts the oldest weekly sample first and the one for now last, eight in all,
    // matching the slot count below.
    for (int k = 7; k >= 0; --k)
        samples.push_back(charges.mrr(msecs(now) - k * weekMSecs));
    kpis.mrr = {charges.mrr(msecs(now)), charges.mrr(msecs(last30Start)), samples, {}, 8};
    return kpis;
}
