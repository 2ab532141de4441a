/*
 * Checks Calendar with moments written in UTC, so the expected values do not depend on the
 * machine's own zone. Each table row names a zone, builds a Calendar for it and compares the
 * result as ISO text through utcText. The rows sit around clock changes in Berlin, New York and
 * São Paulo, because there a local day is not 24 hours long and adding a day is not adding 86,400
 * seconds.
 */
#include "model/calendar.h"

#include <gtest/gtest.h>

namespace {

// The text has to end in Z: without it Qt reads the time as local, and toUTC() would shift it by
// the machine's offset.
QDateTime utc(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}

QString utcText(const QDateTime& moment) {
    return moment.toUTC().toString(Qt::ISODate);
}

TEST(Calendar, FirstWeekdayComesFromTheLocale) {
    EXPECT_EQ(Calendar::forZone("America/New_York", QLocale(QStringLiteral("en_US"))).firstWeekday(),
              Qt::Sunday);
    EXPECT_EQ(Calendar::forZone("Europe/Berlin", QLocale(QStringLiteral("de_DE"))).firstWeekday(),
              Qt::Monday);
}

TEST(Calendar, DaysAcrossDaylightSavingChanges) {
    struct Case {
        const char* zone;
        const char* moment;
        const char* start;
        const char* end;
    };
    const Case cases[] = {
        {"Europe/Berlin", "2025-03-30T10:00:00Z", "2025-03-29T23:00:00Z", "2025-03-30T22:00:00Z"}, // 23 h
        {"Europe/Berlin", "2025-10-26T10:00:00Z", "2025-10-25T22:00:00Z", "2025-10-26T23:00:00Z"}, // 25 h
        {"America/New_York", "2025-03-09T15:00:00Z", "2025-03-09T05:00:00Z", "2025-03-10T04:00:00Z"},
        {"America/New_York", "2025-11-02T15:00:00Z", "2025-11-02T04:00:00Z", "2025-11-03T05:00:00Z"},
        // Clocks jumped from midnight to 01:00: the day starts at the first instant that exists.
        {"America/Sao_Paulo", "2018-11-04T15:00:00Z", "2018-11-04T03:00:00Z", "2018-11-05T02:00:00Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.moment);
        const Calendar calendar(QTimeZone(c.zone), Qt::Monday);
        // The interval runs from the start of one local day to the start of the next. In New York
        // 2025-03-09T05:00Z to 2025-03-10T04:00Z is 23 hours, and 2025-11-02T04:00Z to
        // 2025-11-03T05:00Z is 25.
        const DateInterval day = calendar.dayInterval(utc(c.moment));
        EXPECT_EQ(utcText(day.start), QString::fromLatin1(c.start));
        EXPECT_EQ(utcText(day.end), QString::fromLatin1(c.end));
        EXPECT_EQ(utcText(calendar.startOfDay(utc(c.moment))), QString::fromLatin1(c.start));
    }
}

TEST(Calendar, ArithmeticKeepsTheWallClock) {
    struct Case {
        const char* name;
        const char* zone;
        const char* moment;
        int days;
        int months;
        const char* expected;
    };
    // In the gap case 01:30Z is 02:30 in Berlin. The next day has no 02:30, so the result is 03:30
    // summer time, which is 01:30Z again.
    const Case cases[] = {
        {"noon stays noon into summer time", "Europe/Berlin", "2025-03-29T11:00:00Z", 1, 0,
         "2025-03-30T10:00:00Z"},
        {"a month into winter time", "America/New_York", "2025-10-05T13:30:00Z", 0, 1,
         "2025-11-05T14:30:00Z"},
        {"a time in the gap moves forward", "Europe/Berlin", "2025-03-29T01:30:00Z", 1, 0,
         "2025-03-30T01:30:00Z"},
        {"back across the autumn change", "America/New_York", "2025-11-03T14:00:00Z", -1, 0,
         "2025-11-02T14:00:00Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Calendar calendar(QTimeZone(c.zone), Qt::Sunday);
        // A row moves by days or by months, not by both: months is ignored unless days is 0.
        const QDateTime moved =
            c.days ? calendar.addDays(utc(c.moment), c.days) : calendar.addMonths(utc(c.moment), c.months);
        EXPECT_EQ(utcText(moved), QString::fromLatin1(c.expected));
    }
}

} // namespace
