/*
 * Checks how a ChartRange is named, stored and cut into buckets. bucketStarts takes a range, the
 * current moment and a calendar and returns ascending start times, the last one being the bucket
 * that holds the current moment. The tests use a Berlin calendar and compare in UTC, which shows
 * that day and week buckets follow local midnight while the six-hour blocks keep a fixed length
 * across a clock change.
 */
#include "model/chartrange.h"

#include "analyticsfixtures.h"

#include <gtest/gtest.h>

using namespace AnalyticsFixtures;

namespace {

QString utcText(const QDateTime& moment) {
    return moment.toUTC().toString(Qt::ISODate);
}

TEST(ChartRange, RawValuesAndLabels) {
    const char* labels[] = {"24h", "7d", "30d", "90d", "12m"};
    const char* raw[] = {"h24", "d7", "d30", "d90", "m12"};
    // The counter pairs each range with its label and stored text, so both arrays must follow the
    // order of allCases. A new range needs an entry in each array and a higher count below.
    int i = 0;
    for (ChartRange range : allCases<ChartRange>()) {
        EXPECT_EQ(chartRangeLabel(range), QLatin1String(labels[i]));
        EXPECT_EQ(storedText(range), QLatin1String(raw[i]));
        EXPECT_EQ(fromStoredText<ChartRange>(QString::fromLatin1(raw[i])), range);
        ++i;
    }
    EXPECT_EQ(i, 5);
    EXPECT_FALSE(fromStoredText<ChartRange>(u"H24").has_value());
    EXPECT_FALSE(fromStoredText<ChartRange>(u"").has_value());
}

// Both first and last are bucket starts, so they lie count - 1 steps apart. For d7 at 14:20 the
// last block starts at 12:00 local time, 10:00Z, and the first 27 × 6 = 162 hours earlier, at
// 2025-06-03T16:00Z.
struct StartsCase {
    const char* name;
    ChartRange range;
    const char* now;
    int count;
    const char* first;
    const char* last;
};

TEST(ChartRange, BucketStarts) {
    // Berlin: summer time starts 2025-03-30 02:00 and ends 2025-10-26 03:00.
    const StartsCase cases[] = {
        {"h24 at 09:45", ChartRange::h24, "2025-06-10T07:45:12.345Z", 24, "2025-06-09T08:00:00Z",
         "2025-06-10T07:00:00Z"},
        {"d7 at 14:20", ChartRange::d7, "2025-06-10T12:20:00Z", 28, "2025-06-03T16:00:00Z",
         "2025-06-10T10:00:00Z"},
        {"d7 at 05:59 is in the midnight block", ChartRange::d7, "2025-06-10T03:59:00Z", 28,
         "2025-06-03T04:00:00Z", "2025-06-09T22:00:00Z"},
        {"d30 over the spring change", ChartRange::d30, "2025-04-10T10:00:00Z", 30, "2025-03-11T23:00:00Z",
         "2025-04-09T22:00:00Z"},
        {"d90", ChartRange::d90, "2025-06-10T10:00:00Z", 90, "2025-03-12T23:00:00Z", "2025-06-09T22:00:00Z"},
        {"m12 from a Monday week", ChartRange::m12, "2025-06-12T10:00:00Z", 52, "2024-06-16T22:00:00Z",
         "2025-06-08T22:00:00Z"},
    };
    const Calendar calendar = berlin();
    // In the m12 row the moment is a Thursday, so the last week starts on Monday 9 June at local
    // midnight, 2025-06-08T22:00Z, and the first 51 weeks before it.
    for (const StartsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QDateTime> starts = bucketStarts(c.range, utc(c.now), calendar);
        // Ends the test here on a wrong size, since front() and back() must not be called on an
        // empty list.
        ASSERT_EQ(starts.size(), c.count);
        EXPECT_EQ(utcText(starts.front()), QLatin1String(c.first));
        EXPECT_EQ(utcText(starts.back()), QLatin1String(c.last));
        for (qsizetype i = 1; i < starts.size(); ++i)
            EXPECT_LT(starts[i - 1], starts[i]);
    }
}

TEST(ChartRange, DaysAcrossDaylightSavingChangesAre23And25Hours) {
    const Calendar calendar = berlin();
    // Gives the seconds from the midnight of changeDay to the next start. The loop leaves out the
    // last start, which has no successor, and -1 for a day not found can match neither expected
    // length.
    const auto gapsAround = [&](const char* now, const char* changeDay) {
        const QList<QDateTime> starts = bucketStarts(ChartRange::d30, utc(now), calendar);
        for (qsizetype i = 0; i + 1 < starts.size(); ++i) {
            if (calendar.date(starts[i]) == QDate::fromString(QLatin1String(changeDay), Qt::ISODate))
                return starts[i].secsTo(starts[i + 1]);
        }
        return qint64(-1);
    };
    EXPECT_EQ(gapsAround("2025-04-05T10:00:00Z", "2025-03-30"), 23 * 3'600);
    EXPECT_EQ(gapsAround("2025-11-01T10:00:00Z", "2025-10-26"), 25 * 3'600);
    // Every start is a local midnight.
    for (const QDateTime& start : bucketStarts(ChartRange::d30, utc("2025-04-05T10:00:00Z"), calendar))
        EXPECT_EQ(calendar.local(start).time(), QTime(0, 0));
}

TEST(ChartRange, SixHourBlocksStayAbsoluteAcrossTheChange) {
    // After the spring change local blocks shift by an hour, yet the starts stay 21,600 s apart.
    const QList<QDateTime> starts = bucketStarts(ChartRange::d7, utc("2025-04-02T10:30:00Z"), berlin());
    // The 28 starts reach back to 2025-03-26T16:00Z, which is 17:00 winter time, so the change on
    // 30 March lies inside the list.
    ASSERT_EQ(starts.size(), 28);
    EXPECT_EQ(utcText(starts.back()), QLatin1String("2025-04-02T10:00:00Z")); // 12:00 summer time
    for (qsizetype i = 1; i < starts.size(); ++i)
        EXPECT_EQ(starts[i - 1].secsTo(starts[i]), 21'600);
}

} // namespace
