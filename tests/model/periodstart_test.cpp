/*
 * Checks that periodStart returns the local start of the first day in a revenue period. Seven and
 * thirty day periods include today, so they go back six and twenty-nine calendar days. The cases
 * cross daylight saving changes, where counting in blocks of 24 hours would miss midnight.
 */
#include "model/calendar.h"
#include "model/preferences.h"

#include <gtest/gtest.h>

namespace {

QDateTime wallClock(const Calendar& calendar, QDate day, QTime time) {
    return QDateTime(day, time, calendar.timeZone());
}

// From midnight on 1 April 2026 in Berlin, six blocks of 24 hours lead back to 23:00 on 25 March,
// not to midnight on 26 March. In Havana the clock skips from 00:00 to 01:00 on 8 March, so that
// day starts at 01:00.
TEST(PeriodStart, LocalMidnightsAcrossDaylightSaving) {
    const Calendar berlin = Calendar::forZone("Europe/Berlin", QLocale(QLocale::German, QLocale::Germany));
    const Calendar havana = Calendar::forZone("America/Havana", QLocale(QLocale::Spanish, QLocale::Cuba));
    struct Case {
        const char* name;
        const Calendar& calendar;
        RevenuePeriod period;
        QDateTime now;
        std::optional<QDateTime> expected;
    };
    const Case cases[] = {
        {"a Wednesday's last seven days start on Thursday", berlin, RevenuePeriod::last7,
         wallClock(berlin, QDate(2026, 3, 11), QTime(15, 0)),
         wallClock(berlin, QDate(2026, 3, 5), QTime(0, 0))},
        {"today", berlin, RevenuePeriod::today, wallClock(berlin, QDate(2026, 4, 1), QTime(15, 0)),
         wallClock(berlin, QDate(2026, 4, 1), QTime(0, 0))},
        {"last7 over the change to summer time", berlin, RevenuePeriod::last7,
         wallClock(berlin, QDate(2026, 4, 1), QTime(0, 30)),
         wallClock(berlin, QDate(2026, 3, 26), QTime(0, 0))},
        {"last30 over the change to summer time", berlin, RevenuePeriod::last30,
         wallClock(berlin, QDate(2026, 4, 1), QTime(23, 59)),
         wallClock(berlin, QDate(2026, 3, 3), QTime(0, 0))},
        {"last7 over the change back", berlin, RevenuePeriod::last7,
         wallClock(berlin, QDate(2026, 10, 28), QTime(9, 0)),
         wallClock(berlin, QDate(2026, 10, 22), QTime(0, 0))},
        {"a day whose midnight does not exist starts at its first instant", havana, RevenuePeriod::last7,
         wallClock(havana, QDate(2026, 3, 14), QTime(12, 0)),
         wallClock(havana, QDate(2026, 3, 8), QTime(1, 0))},
        {"all time has no start", berlin, RevenuePeriod::allTime,
         wallClock(berlin, QDate(2026, 4, 1), QTime(15, 0)), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = periodStart(c.period, c.now, c.calendar);
        // QDateTime equality compares instants; the check below also compares the wall-clock time
        // as the calendar shows it.
        EXPECT_EQ(start, c.expected);
        if (start && c.expected) {
            EXPECT_EQ(c.calendar.local(*start).time(), c.expected->time());
        }
    }
}

// An invalid moment must give no start at all, not an optional holding an invalid date.
TEST(PeriodStart, NoStartWhenTheDayCannotBeComputed) {
    const Calendar utc(QTimeZone::utc(), Qt::Monday);
    EXPECT_EQ(periodStart(RevenuePeriod::today, QDateTime(), utc), std::nullopt);
}

} // namespace
