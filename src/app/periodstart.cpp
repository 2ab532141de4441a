/*
 * Steps back whole calendar dates, not 24-hour spans, so a clock change can't shift the start.
 */
#include "app/periodstart.h"

#include "model/calendar.h"

std::optional<QDateTime> periodStart(RevenuePeriod period, const QDateTime& now, const Calendar& calendar) {
    const QDate today = calendar.date(now);
    switch (period) {
    case RevenuePeriod::today:
        return calendar.startOfDay(today);
    case RevenuePeriod::last7:
        // Today is one of the seven: on the 10th it starts on the 4th.
        return calendar.startOfDay(today.addDays(-6));
    case RevenuePeriod::last30:
        return calendar.startOfDay(today.addDays(-29));
    case RevenuePeriod::allTime:
        return std::nullopt;
    }
    return std::nullopt;
}
