/*
 * Pins how goal periods map to time intervals, storage keys, suggested targets and display texts.
 * The interval tests build a Calendar from a time zone and a first weekday, pass it a UTC moment,
 * and compare the local-calendar boundaries as UTC text. The expected values are written by hand,
 * so daylight saving shows up as boundaries whose UTC hour shifts within one interval. The
 * remaining tests need no calendar and check plain input and output rows.
 */
#include "model/calendar.h"
#include "model/goalperiod.h"
#include "shared/widget/money.h"

#include <gtest/gtest.h>

namespace {

// The literals end in Z, so they name UTC instants whatever zone the test machine uses. An
// unparsable text would give an invalid QDateTime, not an error.
QDateTime utc(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}

// Comparing text makes a failure print both instants in readable form. Qt::ISODate has no
// milliseconds, so the comparison is exact to the second only.
QString utcText(const QDateTime& moment) {
    return moment.toUTC().toString(Qt::ISODate);
}

// One row: a zone and first weekday, a UTC moment, and the expected interval in UTC. The key holds
// the local date of the interval's start, so a week starting at 2025-03-23T23:00:00Z in Berlin is
// keyed week:2025-03-24.
struct PeriodCase {
    const char* name;
    const char* zone;
    Qt::DayOfWeek firstWeekday;
    GoalPeriod period;
    const char* moment;
    const char* start;
    const char* end;
    const char* key;
};

// Boundaries are local midnights, so intervals are not fixed multiples of 24 hours. The Berlin
// week of 24 March runs from 23:00Z to 22:00Z seven days later, 167 hours, and the New York week
// of 27 October runs from 04:00Z to 05:00Z, 169 hours. The quarter row checks that the local date
// decides: 01:00Z on 1 January is still 20:00 on 31 December in New York, so it belongs to the
// October quarter.
TEST(GoalPeriod, IntervalsAndKeys) {
    const PeriodCase cases[] = {
        {"Monday week ending on a DST Sunday", "Europe/Berlin", Qt::Monday, GoalPeriod::week,
         "2025-03-30T10:00:00Z", "2025-03-23T23:00:00Z", "2025-03-30T22:00:00Z", "week:2025-03-24"},
        {"Sunday week starting on a DST Sunday", "Europe/Berlin", Qt::Sunday, GoalPeriod::week,
         "2025-03-30T10:00:00Z", "2025-03-29T23:00:00Z", "2025-04-05T22:00:00Z", "week:2025-03-30"},
        {"Sunday week before the autumn change", "America/New_York", Qt::Sunday, GoalPeriod::week,
         "2025-11-01T14:00:00Z", "2025-10-26T04:00:00Z", "2025-11-02T04:00:00Z", "week:2025-10-26"},
        {"Monday week across the autumn change", "America/New_York", Qt::Monday, GoalPeriod::week,
         "2025-11-02T15:00:00Z", "2025-10-27T04:00:00Z", "2025-11-03T05:00:00Z", "week:2025-10-27"},
        {"month with the spring change", "Europe/Berlin", Qt::Monday, GoalPeriod::month,
         "2025-03-15T12:00:00Z", "2025-02-28T23:00:00Z", "2025-03-31T22:00:00Z", "month:2025-03-01"},
        {"month with the autumn change", "America/New_York", Qt::Sunday, GoalPeriod::month,
         "2025-11-20T12:00:00Z", "2025-11-01T04:00:00Z", "2025-12-01T05:00:00Z", "month:2025-11-01"},
        {"quarter of 15 May", "Europe/Berlin", Qt::Monday, GoalPeriod::quarter, "2025-05-15T12:00:00Z",
         "2025-03-31T22:00:00Z", "2025-06-30T22:00:00Z", "quarter:2025-04-01"},
        {"quarter of a local 31 December that is already January in UTC", "America/New_York", Qt::Sunday,
         GoalPeriod::quarter, "2026-01-01T01:00:00Z", "2025-10-01T04:00:00Z", "2026-01-01T05:00:00Z",
         "quarter:2025-10-01"},
        {"year", "Europe/Berlin", Qt::Monday, GoalPeriod::year, "2025-07-01T00:00:00Z",
         "2024-12-31T23:00:00Z", "2025-12-31T23:00:00Z", "year:2025-01-01"},
        {"day", "Europe/Berlin", Qt::Monday, GoalPeriod::day, "2026-01-07T12:00:00Z", "2026-01-06T23:00:00Z",
         "2026-01-07T23:00:00Z", "day:2026-01-07"},
    };
    for (const PeriodCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Calendar calendar(QTimeZone(c.zone), c.firstWeekday);
        const auto interval = periodInterval(c.period, utc(c.moment), calendar);
        // Stops the test here, because the lines below dereference the optional.
        ASSERT_TRUE(interval);
        EXPECT_EQ(utcText(interval->start), QString::fromLatin1(c.start));
        EXPECT_EQ(utcText(interval->end), QString::fromLatin1(c.end));
        EXPECT_EQ(reachedKey(utc(c.moment), calendar, c.period), QString::fromLatin1(c.key));
    }
}

// All time has no bounds, so both interval functions return nothing, and the key is the bare
// period text without a date.
TEST(GoalPeriod, AllTimeHasNoIntervalAndOneKey) {
    const Calendar calendar(QTimeZone("Europe/Berlin"), Qt::Monday);
    EXPECT_FALSE(periodInterval(GoalPeriod::allTime, utc("2025-03-15T12:00:00Z"), calendar));
    EXPECT_FALSE(previousPeriodInterval(GoalPeriod::allTime, utc("2025-03-15T12:00:00Z"), calendar));
    EXPECT_EQ(reachedKey(utc("2025-03-15T12:00:00Z"), calendar, GoalPeriod::allTime),
              QStringLiteral("allTime"));
}

// The moment is 2025-03-30T10:00Z, the Sunday of Berlin's spring change. With Monday weeks that
// Sunday closes the current week, so the previous one is 17 to 23 March; with Sunday weeks it
// opens a new one, so the previous one is 23 to 29 March. The quarter row also crosses a year and
// ends in winter time although it starts in summer time.
TEST(GoalPeriod, PreviousIntervalIsTheWholePeriodBefore) {
    struct Case {
        Qt::DayOfWeek firstWeekday;
        GoalPeriod period;
        const char* start;
        const char* end;
    };
    const Case cases[] = {
        {Qt::Monday, GoalPeriod::week, "2025-03-16T23:00:00Z", "2025-03-23T23:00:00Z"},
        {Qt::Sunday, GoalPeriod::week, "2025-03-22T23:00:00Z", "2025-03-29T23:00:00Z"},
        {Qt::Monday, GoalPeriod::quarter, "2024-09-30T22:00:00Z", "2024-12-31T23:00:00Z"},
        {Qt::Monday, GoalPeriod::day, "2025-03-28T23:00:00Z", "2025-03-29T23:00:00Z"},
    };
    for (const Case& c : cases) {
        // The weekday number is part of the trace because two rows share the week period.
        SCOPED_TRACE(storedText(c.period).toStdString() + " " + std::to_string(c.firstWeekday));
        const Calendar calendar(QTimeZone("Europe/Berlin"), c.firstWeekday);
        const auto previous =
            previousPeriodInterval(c.period, utc("2025-04-01T10:00:00Z").addDays(-2), calendar);
        ASSERT_TRUE(previous);
        EXPECT_EQ(utcText(previous->start), QString::fromLatin1(c.start));
        EXPECT_EQ(utcText(previous->end), QString::fromLatin1(c.end));
    }
}

// For the bounded periods the larger of the two amounts matters: 200 before and 830 now gives
// targets from 1,000 up. For all time the previous amount has no effect: 999,999 before and 2,600
// now still starts at 5,000. The list may hold fewer than three targets, one at 3,000,000 and none
// at 20,000,000, so callers must accept an empty result.
TEST(GoalPeriod, SuggestedTargets) {
    struct Case {
        GoalPeriod period;
        double previous;
        double current;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {GoalPeriod::month, 0, 0, {12, 15, 25}},
        {GoalPeriod::week, 1000, 400, {1200, 1500, 2500}},
        {GoalPeriod::month, 200, 830, {1000, 1500, 2500}},
        {GoalPeriod::day, 9.5, 3, {12, 15, 25}},
        {GoalPeriod::allTime, 999999, 2600, {5000, 10000, 25000}},
        {GoalPeriod::allTime, 0, 3000000, {10000000}},
        {GoalPeriod::allTime, 0, 20000000, {}},
        {GoalPeriod::allTime, 0, 100, {500, 1000, 2500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(storedText(c.period).toStdString() + " " + std::to_string(c.current));
        const auto suggestions = suggestedTargets(c.period, c.previous, c.current);
        // The loop indexes both lists with one counter, so unequal sizes must end the test first.
        ASSERT_EQ(suggestions.size(), c.expected.size());
        for (size_t i = 0; i < suggestions.size(); ++i)
            EXPECT_NEAR(suggestions[i], c.expected[i], 1e-6);
    }
}

// The amount is taken from the same formatter, so this test fixes only the words after it and not
// the currency notation.
TEST(GoalPeriod, Label) {
    MoneyFormatOptions compact;
    compact.compact = true;
    const Money target{100000, QStringLiteral("USD")};
    const QString amount = target.formatted(compact);
    EXPECT_EQ(periodLabel(target, GoalPeriod::month, QStringLiteral("Kite")),
              amount + QStringLiteral(" this month · Kite"));
    // Without a name the separator goes away too, not just the text behind it.
    EXPECT_EQ(periodLabel(target, GoalPeriod::allTime, std::nullopt), amount + QStringLiteral(" all time"));
    EXPECT_EQ(periodLabel(target, GoalPeriod::day, std::nullopt), amount + QStringLiteral(" today"));
}

// All time breaks the pattern of the other rows: its previous phrase is "so far", since no earlier
// period exists to compare with.
TEST(GoalPeriod, DisplayTexts) {
    struct Row {
        GoalPeriod period;
        const char* title;
        const char* current;
        const char* currentTitle;
        const char* previous;
    };
    const Row rows[] = {
        {GoalPeriod::day, "Day", "today", "Today", "yesterday"},
        {GoalPeriod::week, "Week", "this week", "This week", "last week"},
        {GoalPeriod::month, "Month", "this month", "This month", "last month"},
        {GoalPeriod::quarter, "Quarter", "this quarter", "This quarter", "last quarter"},
        {GoalPeriod::year, "Year", "this year", "This year", "last year"},
        {GoalPeriod::allTime, "All time", "all time", "All time", "so far"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        EXPECT_EQ(periodTitle(row.period), QString::fromUtf8(row.title));
        EXPECT_EQ(periodCurrentPhrase(row.period), QString::fromUtf8(row.current));
        EXPECT_EQ(periodCurrentTitle(row.period), QString::fromUtf8(row.currentTitle));
        EXPECT_EQ(periodPreviousPhrase(row.period), QString::fromUtf8(row.previous));
    }
}

} // namespace
