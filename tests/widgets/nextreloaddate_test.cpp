/*
 * Checks when the widget is due to reload: half an hour from now, or at the start of the next
 * local day if that comes sooner. The cases concentrate on days whose midnight is missing or
 * happens twice, where adding hours or searching for 00:00 goes wrong. Results are compared as
 * instants.
 */
#include "widgets/nextreloaddate.h"

#include <gtest/gtest.h>

namespace {

QDateTime local(const char* zone, QDate date, QTime time) {
    return QDateTime(date, time, QTimeZone(zone));
}

// Around a clock change a local time can be missing or ambiguous; UTC names the instant without
// doubt.
QDateTime utc(QDate date, QTime time) {
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

TEST(NextReloadDate, HalfHourOrTheNextMidnightWhicheverComesFirst) {
    struct Case {
        const char* name;
        const char* zone;
        QDateTime now;
        QDateTime expected;
    };
    const QDate day(2026, 3, 10);
    // At 10:00 the half hour wins, at 23:50 the day's end ten minutes later. At exactly midnight
    // that day has already begun, so the next start is a day away and the half hour wins again. In
    // Havana the second midnight comes at 05:00 UTC, an hour too late.
    const Case cases[] = {
        {"morning", "Europe/Berlin", local("Europe/Berlin", day, QTime(10, 0)),
         local("Europe/Berlin", day, QTime(10, 30))},
        {"ten to midnight", "Europe/Berlin", local("Europe/Berlin", day, QTime(23, 50)),
         local("Europe/Berlin", day.addDays(1), QTime(0, 0))},
        {"half past eleven: both at once", "Europe/Berlin", local("Europe/Berlin", day, QTime(23, 30)),
         local("Europe/Berlin", day.addDays(1), QTime(0, 0))},
        {"exactly midnight waits half an hour", "Europe/Berlin", local("Europe/Berlin", day, QTime(0, 0)),
         local("Europe/Berlin", day, QTime(0, 30))},
        {"half-hour zone", "Asia/Kolkata", local("Asia/Kolkata", day, QTime(23, 45)),
         local("Asia/Kolkata", day.addDays(1), QTime(0, 0))},
        // Clocks jump from 00:00 to 01:00: the day starts at 01:00 −03; a search for "00:00" would find the
        // next day.
        {"skipped midnight", "America/Santiago", utc(QDate(2023, 9, 3), QTime(3, 50)),
         utc(QDate(2023, 9, 3), QTime(4, 0))},
        // Clocks fall back from 01:00 to 00:00: the first of the two midnights.
        {"repeated midnight", "America/Havana", utc(QDate(2023, 11, 5), QTime(3, 50)),
         utc(QDate(2023, 11, 5), QTime(4, 0))},
        {"the day after a spring change", "Europe/Berlin",
         local("Europe/Berlin", QDate(2026, 3, 29), QTime(23, 40)),
         local("Europe/Berlin", QDate(2026, 3, 30), QTime(0, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QDateTime reload = nextReloadDate(c.now, QTimeZone(c.zone));
        // Compares seconds since the epoch, since the expected time may be given in UTC or in the
        // zone.
        EXPECT_EQ(reload.toSecsSinceEpoch(), c.expected.toSecsSinceEpoch())
            << reload.toTimeZone(QTimeZone(c.zone)).toString(Qt::ISODate).toStdString();
    }
}

TEST(NextReloadDate, SkippedMidnightIsTheFirstMomentOfTheDayInLocalTime) {
    const QTimeZone santiago("America/Santiago");
    // 03:50 UTC is 23:50 the evening before, at −04. Ten minutes later local clocks already read
    // 01:00.
    const QDateTime reload = nextReloadDate(utc(QDate(2023, 9, 3), QTime(3, 50)), santiago);
    const QDateTime there = reload.toTimeZone(santiago);
    EXPECT_EQ(there.date(), QDate(2023, 9, 3));
    EXPECT_EQ(there.time(), QTime(1, 0));
    EXPECT_EQ(there.offsetFromUtc(), -3 * 3600);
}
