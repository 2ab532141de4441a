/*
 * Turns an export period into its first instant, working in whole calendar days and years instead
 * of fixed spans of seconds.
 */
#include "core/exportrange.h"

#include "model/calendar.h"

std::optional<QDateTime> exportRangeStart(ExportRange range, const QDateTime& now, const Calendar& calendar) {
    QDateTime start;
    switch (range) {
    case ExportRange::allTime:
        return std::nullopt;
    case ExportRange::thisYear:
        start = calendar.yearInterval(now).start;
        break;
    case ExportRange::last30:
        // On 30 March this gives the start of 1 March.
        start = calendar.startOfDay(calendar.date(now).addDays(-29));
        break;
    }
    return start.isValid() ? std::optional<QDateTime>(start) : std::nullopt;
}
