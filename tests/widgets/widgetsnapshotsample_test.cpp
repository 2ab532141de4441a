/*
 * Checks the built-in sample snapshot against fixed figures: its totals, its hourly and daily
 * buckets in several time zones, its apps and its recent sales. The last test passes the sample
 * through the display model and the text formatting, so a change to the sample also shows in what
 * a widget would print.
 */
#include "widgets/widgetsnapshotsample.h"

#include "shared/widget/widgetdisplaymodel.h"
#include "widgets/widgetfigures.h"

#include <gtest/gtest.h>

namespace {

// Returns the amounts in the fixed order of the four sample apps. at() throws on a missing id
// instead of supplying a zero, so a zero in the result is a real entry.
std::vector<qint64> amounts(const WidgetSnapshot::Bucket& bucket) {
    std::vector<qint64> values;
    for (const char* id : {"sample-1", "sample-2", "sample-3", "sample-4"})
        values.push_back(bucket.perApp.at(QString::fromLatin1(id)));
    return values;
}

} // namespace

TEST(WidgetSnapshotSample, FiguresInEveryZone) {
    // Kolkata is five and a half hours ahead of UTC. Its 14:00 is 08:30 UTC, so hours cut in UTC
    // instead of the given zone would start at the wrong minute there.
    for (const char* zoneName : {"UTC", "Europe/Berlin", "Asia/Kolkata"}) {
        SCOPED_TRACE(zoneName);
        const QTimeZone zone(zoneName);
        const QDateTime now(QDate(2026, 12, 18), QTime(14, 37, 12), zone);
        const WidgetSnapshot sample = WidgetSnapshotSample::sample(now, "USD", zone);

        EXPECT_EQ(sample.generatedAt, now);
        EXPECT_GT(sample.generatedAt, WidgetSnapshot::distantPast());
        EXPECT_EQ(sample.todayTotalMinor, 167391);
        EXPECT_EQ(sample.yesterdaySameTimeMinor, 133912);
        EXPECT_EQ(sample.todaySalesCount, 14);
        EXPECT_FALSE(sample.privacyMode);

        ASSERT_EQ(sample.hourly.size(), 24);
        // Buckets run from oldest to newest. With 14:37 as the time, index 23 is the hour from
        // 14:00 and index 22 the one from 13:00.
        EXPECT_EQ(amounts(sample.hourly[22]), (std::vector<qint64>{499, 19900, 900, 0}));
        // Zeros stay as entries: the chart keeps every app's point in every hour.
        EXPECT_EQ(amounts(sample.hourly[23]), (std::vector<qint64>{0, 0, 0, 0}));
        EXPECT_EQ(sample.hourly[23].start.toTimeZone(zone), QDateTime(now.date(), QTime(14, 0), zone));
        EXPECT_EQ(sample.hourly[0].start.secsTo(sample.hourly[23].start), 23 * 3600);

        ASSERT_EQ(sample.daily.size(), 7);
        EXPECT_EQ(amounts(sample.daily[6]), (std::vector<qint64>{24985, 104400, 22200, 49200}));
        EXPECT_EQ(amounts(sample.daily[0]), (std::vector<qint64>{14991, 208800, 14800, 86100}));
        EXPECT_EQ(sample.daily[6].start, now.date().startOfDay(zone));
        // Six days of exactly 86400 seconds hold because none of these zones changes its clocks in
        // that December week.
        EXPECT_EQ(sample.daily[0].start.secsTo(sample.daily[6].start), 6 * 86400);
    }
}

TEST(WidgetSnapshotSample, AppsAndRecentSales) {
    const QDateTime now(QDate(2026, 12, 18), QTime(9, 5), Qt::UTC);
    const WidgetSnapshot sample = WidgetSnapshotSample::sample(now, "USD", QTimeZone::utc());

    ASSERT_EQ(sample.apps.size(), 4);
    // Today's figure and yesterday's for each app. The first ones add up to the total 167391 and
    // the second ones to 133912, as checked in the test above.
    const std::pair<qint64, qint64> figures[] = {
        {14991, 11992}, {104400, 83520}, {11100, 8880}, {36900, 29520}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sample.apps[i].todayMinor, figures[i].first);
        EXPECT_EQ(sample.apps[i].todayAppMinor, figures[i].first);
        EXPECT_EQ(sample.apps[i].yesterdaySameTimeAppMinor, figures[i].second);
        EXPECT_EQ(sample.apps[i].todaySalesCount, 3);
        EXPECT_EQ(sample.apps[i].currency, QStringLiteral("USD"));
        EXPECT_FALSE(sample.apps[i].iconPNG);
    }
    EXPECT_EQ(sample.apps[3].name, QStringLiteral("Subtitlery"));

    ASSERT_EQ(sample.recentSales.size(), 8);
    // The eight sales go round the four apps twice, so sale 5 belongs to the second app and
    // repeats its 14900.
    const qint64 firstSales[] = {499, 14900, 900, 1200};
    for (int l = 0; l < 8; ++l) {
        const WidgetSnapshot::Sale& sale = sample.recentSales[l];
        EXPECT_EQ(sale.id, QStringLiteral("s%1").arg(l));
        EXPECT_EQ(sale.appID, sample.apps[l % 4].id);
        EXPECT_EQ(sale.amountAppMinor, firstSales[l % 4]);
        EXPECT_EQ(sale.kind, l == 2 ? QStringLiteral("renewal") : QStringLiteral("purchase"));
        // The newest sale is five minutes old and each further one 1900 seconds older; the last,
        // with l = 7, lies 13600 seconds back.
        EXPECT_EQ(sale.occurredAt.secsTo(now), 300 + 1900 * l);
    }
}

TEST(WidgetSnapshotSample, AllAppsWidgetReadsTheWholeTotalAndTheRise) {
    const QDateTime now(QDate(2026, 12, 18), QTime(9, 5), Qt::UTC);
    const WidgetDisplayModel model(WidgetSnapshotSample::sample(now, "USD", QTimeZone::utc()), std::nullopt);
    // 167391 cents are $1,673.91, which is rounded to whole dollars.
    EXPECT_EQ(WidgetFigures::totalText(model), QStringLiteral("$1,674"));
    const std::optional<double> change =
        WidgetFigures::changeAgainstYesterday(model.todayMinor, model.yesterdaySameTimeMinor);
    ASSERT_TRUE(change);
    // (167391 - 133912) / 133912 is just over 0.25.
    EXPECT_EQ(WidgetFigures::changeText(*change), QStringLiteral("+25%"));
}
