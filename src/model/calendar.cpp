/*
 * Answers date questions by going to the wall clock of one zone, doing the arithmetic on plain
 * dates, and coming back to a moment. The add functions return through atWallClock, which handles
 * times that a clock change skips. The interval functions find a first day and the first day after
 * the end, then turn both into day starts.
 */
#include "model/calendar.h"

Calendar::Calendar(QTimeZone zone, Qt::DayOfWeek firstWeekday)
    : m_zone(std::move(zone))
    , m_firstWeekday(firstWeekday) {}

Calendar Calendar::current() {
    return Calendar(QTimeZone::systemTimeZone(), QLocale::system().firstDayOfWeek());
}

Calendar Calendar::forZone(const QByteArray& ianaID, const QLocale& locale) {
    return Calendar(QTimeZone(ianaID), locale.firstDayOfWeek());
}

QDateTime Calendar::local(const QDateTime& moment) const {
    return moment.toTimeZone(m_zone);
}

QDate Calendar::date(const QDateTime& moment) const {
    return local(moment).date();
}

QDateTime Calendar::startOfDay(QDate day) const {
    return day.startOfDay(m_zone);
}

QDateTime Calendar::startOfDay(const QDateTime& moment) const {
    return startOfDay(date(moment));
}

QDateTime Calendar::atWallClock(QDate day, QTime time) const {
    const QDateTime candidate(day, time, m_zone);
    // A skipped time may come back invalid or shifted, so both the validity and the fields are
    // checked.
    if (candidate.isValid() && candidate.date() == day && candidate.time() == time)
        return candidate;
    // The time falls into a gap: read it with the offset in force before the gap, which lands as far
    // past the gap's end as the time was past its start. Zones change offset at most once a day.
    const QDateTime asUTC(day, time, QTimeZone::utc());
    // In Berlin, 02:30 on the night the clocks go from 02:00 to 03:00 has an earlier offset of one
    // hour: 02:30 read as UTC less one hour is 01:30 UTC, which shows as 03:30.
    const int offsetBefore = m_zone.offsetFromUtc(asUTC.addDays(-1));
    return asUTC.addSecs(-offsetBefore).toTimeZone(m_zone);
}

QDateTime Calendar::addDays(const QDateTime& moment, int days) const {
    const QDateTime wall = local(moment);
    // The result can lie 23 or 25 hours away for one day, because the clock time is kept and not
    // the elapsed time.
    return atWallClock(wall.date().addDays(days), wall.time());
}

QDateTime Calendar::addMonths(const QDateTime& moment, int months) const {
    const QDateTime wall = local(moment);
    // A day the target month lacks becomes its last day, so 31 January plus one month is 28 or 29
    // February.
    return atWallClock(wall.date().addMonths(months), wall.time());
}

DateInterval Calendar::daysInterval(QDate first, QDate afterLast) const {
    // Both ends are looked up separately, so an interval with a clock change gets its true length.
    return {startOfDay(first), startOfDay(afterLast)};
}

DateInterval Calendar::dayInterval(const QDateTime& moment) const {
    const QDate day = date(moment);
    return daysInterval(day, day.addDays(1));
}

DateInterval Calendar::weekInterval(const QDateTime& moment) const {
    const QDate day = date(moment);
    // Days run from 1 for Monday to 7 for Sunday. For a Wednesday in a week starting on Sunday, (3
    // - 7 + 7) % 7 = 3 days back; adding 7 keeps the value from going negative.
    const int back = (day.dayOfWeek() - static_cast<int>(m_firstWeekday) + 7) % 7;
    const QDate first = day.addDays(-back);
    return daysInterval(first, first.addDays(7));
}

DateInterval Calendar::monthInterval(const QDateTime& moment) const {
    const QDate day = date(moment);
    const QDate first(day.year(), day.month(), 1);
    return daysInterval(first, first.addMonths(1));
}

DateInterval Calendar::yearInterval(const QDateTime& moment) const {
    const QDate first(date(moment).year(), 1, 1);
    return daysInterval(first, first.addYears(1));
}
