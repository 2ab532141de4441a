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

QDateTime Calendar::addDays(const QDateTime& moment, int days) const {
    return local(moment).addDays(days);
}

QDateTime Calendar::addMonths(const QDateTime& moment, int months) const {
    return local(moment).addMonths(months);
}

DateInterval Calendar::daysInterval(QDate first, QDate afterLast) const {
    return {startOfDay(first), startOfDay(afterLast)};
}

DateInterval Calendar::dayInterval(const QDateTime& moment) const {
    const QDate day = date(moment);
    return daysInterval(day, day.addDays(1));
}

DateInterval Calendar::weekInterval(const QDateTime& moment) const {
    const QDate day = date(moment);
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
