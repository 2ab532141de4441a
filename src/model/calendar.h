#pragma once

#include "model/dateinterval.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

// The Gregorian calendar in one IANA time zone with one first weekday. Every date rule of the model goes
// through it, so a test can pin the zone and the week start. Results are QDateTimes in the calendar's zone.
class Calendar {
public:
    Calendar(QTimeZone zone, Qt::DayOfWeek firstWeekday);

    // The system time zone with the first weekday of the system locale.
    static Calendar current();
    // Zone by IANA id (for example "Europe/Berlin"); the first weekday from the given locale.
    static Calendar forZone(const QByteArray& ianaID, const QLocale& locale);

    const QTimeZone& timeZone() const { return m_zone; }
    Qt::DayOfWeek firstWeekday() const { return m_firstWeekday; }

    // The moment as seen on a wall clock in this zone.
    QDateTime local(const QDateTime& moment) const;
    QDate date(const QDateTime& moment) const;

    // The first valid instant of a day: midnight, or the end of a DST gap that swallows midnight.
    QDateTime startOfDay(QDate day) const;
    QDateTime startOfDay(const QDateTime& moment) const;

    // Calendar arithmetic that keeps the wall-clock time across DST changes; a time that falls into a gap
    // moves forward by the gap.
    QDateTime addDays(const QDateTime& moment, int days) const;
    QDateTime addMonths(const QDateTime& moment, int months) const;

    // The day, the week (from the first weekday), the month and the year containing a moment. Each ends
    // where the next one starts.
    DateInterval dayInterval(const QDateTime& moment) const;
    DateInterval weekInterval(const QDateTime& moment) const;
    DateInterval monthInterval(const QDateTime& moment) const;
    DateInterval yearInterval(const QDateTime& moment) const;

private:
    QDateTime atWallClock(QDate day, QTime time) const;
    DateInterval daysInterval(QDate first, QDate afterLast) const;

    QTimeZone m_zone;
    Qt::DayOfWeek m_firstWeekday;
};
