/*
 * Pins down how event points become chart buckets, series per key, ranked totals and country
 * rankings. Most tests use small lists whose sums can be checked by hand, at a fixed time and in
 * the Berlin calendar. One test compares the series and buckets with a slower calculation over
 * thousands of generated points, so that the fast and the plain way must agree for every chart
 * range. Bucket totals keep their sign, while series values stop at zero.
 */
#include "model/analytics.h"

#include "analyticsfixtures.h"
#include "platform/uuidtext.h"

#include <gtest/gtest.h>

#include <random>

using namespace AnalyticsFixtures;

namespace {

const QDateTime now = utc("2025-06-10T07:45:00Z"); // 09:45 in Berlin

// A bucket owns its start but not the start of the next one, and the last bucket also takes a
// point exactly at now. One millisecond outside the window on either side and the point is
// ignored.
TEST(Analytics, WindowEdges) {
    const Calendar calendar = berlin();
    const QDateTime first = bucketStarts(ChartRange::h24, now, calendar).front();
    struct EdgeCase {
        const char* name;
        QDateTime date;
        qsizetype bucket; // -1: ignored
    };
    const EdgeCase cases[] = {
        {"exactly now", now, 23},
        {"1 ms after now", now.addMSecs(1), -1},
        {"exactly the first start", first, 0},
        {"1 ms before the first start", first.addMSecs(-1), -1},
        {"exactly a later start", first.addSecs(3'600), 1},
        {"1 ms before a later start", first.addSecs(3'600).addMSecs(-1), 0},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<qint64> totals =
            Analytics::bucketTotals({sale(c.date, 7)}, ChartRange::h24, now, calendar);
        ASSERT_EQ(totals.size(), 24u);
        // All 24 buckets are checked, so a sale counted twice or in a neighbour is noticed. With
        // bucket -1 no index matches and every total must be 0.
        for (qsizetype i = 0; i < 24; ++i)
            EXPECT_EQ(totals[size_t(i)], i == c.bucket ? 7 : 0) << i;
    }
}

// The window includes its start and excludes its end: 5 - 2 = 3, and the 100 on 3 June stays out.
// Equal start and end give 0. Running totals are not clamped and may fall below zero, as 3 - 5 =
// -2 shows.
TEST(Analytics, SumsAndRunningTotals) {
    const QList<EventPoint> points = {sale(utc("2025-06-01T00:00:00Z"), 5),
                                      sale(utc("2025-06-02T00:00:00Z"), -2),
                                      sale(utc("2025-06-03T00:00:00Z"), 100)};
    EXPECT_EQ(Analytics::sumBetween(points, utc("2025-06-01T00:00:00Z"), utc("2025-06-03T00:00:00Z")), 3);
    EXPECT_EQ(Analytics::sumBetween(points, utc("2025-06-03T00:00:00Z"), utc("2025-06-03T00:00:00Z")), 0);
    EXPECT_EQ(Analytics::runningTotals({3, -5, 0, 10}), (std::vector<qint64>{3, -2, -2, 8}));
    EXPECT_TRUE(Analytics::runningTotals({}).empty());
}

TEST(Analytics, SeriesClampRefundsAndEmitOnlyGivenIDs) {
    const Calendar calendar = berlin();
    const QUuid app = QUuid::createUuid();
    // This moment is 35 minutes before now and falls into the last bucket, index 23; an hour
    // earlier is index 22.
    const QDateTime hour = utc("2025-06-10T07:10:00Z");
    const QList<EventPoint> points = {
        point({hour, 500, SaleKind::purchase, {}, {}, ProviderKind::stripe, app}),
        point({hour, -900, SaleKind::refund, {}, {}, ProviderKind::stripe, app}),
        point({hour.addSecs(-3'600), 300, SaleKind::purchase, {}, {}, ProviderKind::lemonSqueezy}),
        point({hour, 40, SaleKind::purchase, {}, {}, ProviderKind::paddle}),
    };
    // All points of the last hour count with their sign: 500 - 900 + 40 = -360.
    EXPECT_EQ(Analytics::bucketTotals(points, ChartRange::h24, now, calendar)[23], -360);

    // The ids decide which rows exist and in what order. Paddle is not asked for, so its 40 appear
    // nowhere, and googlePlay gets a row although it has no points.
    const QList<SeriesPoint> providers = Analytics::providerSeries(
        points, ChartRange::h24, {u"lemonSqueezy"_qs, u"stripe"_qs, u"googlePlay"_qs}, now, calendar);
    // Rows lie one after another in a flat list, so the value of a row and bucket is at row * 24 +
    // bucket.
    ASSERT_EQ(providers.size(), 3 * 24);
    EXPECT_EQ(providers[22].seriesID, u"lemonSqueezy");
    EXPECT_EQ(providers[22].value, 300);
    EXPECT_EQ(providers[24 + 23].value, 0); // stripe's refunds exceed its sales
    for (const SeriesPoint& p : providers.mid(48))
        EXPECT_EQ(p.value, 0);
    // Each row repeats the same 24 bucket starts, hence the index modulo 24.
    for (qsizetype i = 0; i < providers.size(); ++i)
        EXPECT_EQ(providers[i].date, bucketStarts(ChartRange::h24, now, calendar)[i % 24]);

    const QList<SeriesPoint> apps =
        Analytics::appSeries(points, ChartRange::h24, {uuidText(app), u"none"_qs}, now, calendar);
    ASSERT_EQ(apps.size(), 48);
    // The app has 500 - 900 = -400 in this hour, shown as 0. The two points without an app make up
    // the "none" row, 300 and then 40.
    EXPECT_EQ(apps[23].value, 0);
    EXPECT_EQ(apps[24 + 22].value, 300);
    EXPECT_EQ(apps[24 + 23].value, 40);
    // Lower-case text is not an app id's text, and "none" is emitted only when asked for.
    const QList<SeriesPoint> lower =
        Analytics::appSeries({point({hour, 5, SaleKind::purchase, {}, {}, ProviderKind::stripe, app})},
                             ChartRange::h24, {uuidText(app).toLower()}, now, calendar);
    ASSERT_EQ(lower.size(), 24);
    EXPECT_EQ(lower[23].value, 0);

    // The caller's function supplies the key here. The refund of 900 is keyed "small", which was
    // not asked for, so it does not reduce the 500 of "big" in the last bucket.
    const QList<SeriesPoint> grouped = Analytics::groupedSeries(
        points, ChartRange::h24, {u"big"_qs}, now,
        [](const EventPoint& p) { return p.amount >= 300 ? u"big"_qs : u"small"_qs; }, calendar);
    ASSERT_EQ(grouped.size(), 24);
    EXPECT_EQ(grouped[22].value, 300);
    EXPECT_EQ(grouped[23].value, 500);
}

TEST(Analytics, EmptyInputGivesZeroRows) {
    const Calendar calendar = berlin();
    EXPECT_EQ(Analytics::bucketTotals({}, ChartRange::d90, now, calendar), std::vector<qint64>(90, 0));
    const QList<SeriesPoint> rows =
        Analytics::appSeries({}, ChartRange::d7, {u"none"_qs, u"x"_qs}, now, calendar);
    // Two ids over 56 points means 28 buckets for the seven-day range. Ids without points still
    // get full rows, whereas an empty id list gives no rows at all.
    ASSERT_EQ(rows.size(), 56);
    for (const SeriesPoint& p : rows)
        EXPECT_EQ(p.value, 0);
    EXPECT_TRUE(Analytics::providerSeries({}, ChartRange::d7, {}, now, calendar).isEmpty());
}

// The series, written slowly: one bucket pass per id over the points with that key.
TEST(Analytics, SeriesMatchBucketTotalsOfEachKey) {
    const Calendar calendar = berlin();
    const QList<QUuid> apps = {QUuid::createUuid(), QUuid::createUuid()};
    // The seed is fixed and mt19937 is specified by the standard, so each run draws the same
    // numbers, though the app ids are new each time.
    std::mt19937 random(11);
    QList<EventPoint> points;
    for (int i = 0; i < 3'000; ++i) {
        const auto app = random() % 3 == 0 ? std::nullopt : std::optional(apps[qsizetype(random() % 2)]);
        // Dates run from an hour after now to nearly 400 days before it, so some points must be
        // ignored. Amounts lie between -400 and 1'599, which makes negative buckets possible.
        points.append(point({now.addSecs(-qint64(random() % (400 * 86'400)) + 3'600),
                             qint64(random() % 2'000) - 400,
                             SaleKind::purchase,
                             {},
                             {},
                             ProviderKind(random() % 12),
                             app}));
    }
    // And points exactly at every bucket start and 1 ms before it.
    for (ChartRange range : allCases<ChartRange>()) {
        for (const QDateTime& start : bucketStarts(range, now, calendar)) {
            points.append(point({start, 3, SaleKind::purchase, {}, {}, ProviderKind::stripe, apps[0]}));
            // The point just before a start has no app and another amount, so one that slips into
            // the wrong bucket changes both the totals and the rows.
            points.append(point({start.addMSecs(-1), 5}));
        }
    }
    // The order differs from that of the apps list, with "none" in the middle, so rows must follow
    // the ids as given.
    const QStringList ids = {uuidText(apps[1]), u"none"_qs, uuidText(apps[0])};
    for (ChartRange range : allCases<ChartRange>()) {
        SCOPED_TRACE(storedText(range).toStdString());
        // Buckets as windows: each start up to the next, the last one up to now inclusive.
        const QList<QDateTime> starts = bucketStarts(range, now, calendar);
        const std::vector<qint64> totals = Analytics::bucketTotals(points, range, now, calendar);
        for (qsizetype b = 0; b < starts.size(); ++b) {
            // sumBetween() leaves out its end, so the last window ends 1 ms after now to take in a
            // point exactly at now.
            const QDateTime end = b + 1 < starts.size() ? starts[b + 1] : now.addMSecs(1);
            EXPECT_EQ(totals[size_t(b)], Analytics::sumBetween(points, starts[b], end)) << b;
        }
        const QList<SeriesPoint> series = Analytics::appSeries(points, range, ids, now, calendar);
        const qsizetype width = bucketStarts(range, now, calendar).size();
        ASSERT_EQ(series.size(), width * ids.size());
        for (qsizetype row = 0; row < ids.size(); ++row) {
            QList<EventPoint> keyed;
            for (const EventPoint& p : points) {
                if ((p.appID ? uuidText(*p.appID) : u"none"_qs) == ids[row])
                    keyed.append(p);
            }
            // Clamping comes after the sum of the bucket. Dropping negative points one by one
            // would give larger values than the series.
            const std::vector<qint64> totals = Analytics::bucketTotals(keyed, range, now, calendar);
            for (qsizetype b = 0; b < width; ++b)
                EXPECT_EQ(series[row * width + b].value, std::max<qint64>(0, totals[size_t(b)]));
        }
    }
}

// The identity joins the series id with the time in seconds, with at least one decimal and no
// further trailing zeros: 500 ms gives ".5" and 0 gives "0.0". For -1 ms the sign must survive
// although the whole seconds are zero.
TEST(Analytics, SeriesPointIdentity) {
    struct IdentityCase {
        qint64 msecs;
        const char* identity;
    };
    const IdentityCase cases[] = {
        {1'749'541'500'000, "stripe|1749541500.0"},
        {1'749'541'500'500, "stripe|1749541500.5"},
        {1'749'541'500'001, "stripe|1749541500.001"},
        {1'749'541'500'100, "stripe|1749541500.1"},
        {0, "stripe|0.0"},
        {-86'400'000, "stripe|-86400.0"},
        {-1, "stripe|-0.001"},
    };
    for (const IdentityCase& c : cases) {
        const SeriesPoint p{QDateTime::fromMSecsSinceEpoch(c.msecs, Qt::UTC), u"stripe"_qs, 1};
        EXPECT_EQ(p.identity(), QLatin1String(c.identity));
    }
}

TEST(Analytics, RankedTotals) {
    const QUuid kept = QUuid::createUuid();
    const QUuid cancelled = QUuid::createUuid();
    const QDateTime date = utc("2025-06-01T00:00:00Z");
    const QList<EventPoint> points = {
        point({date, 500, SaleKind::purchase, {}, {}, ProviderKind::stripe, kept}),
        point({date, 200, SaleKind::purchase, {}, {}, ProviderKind::paddle, cancelled}),
        point({date, -200, SaleKind::refund, {}, {}, ProviderKind::paddle, cancelled}),
        point({date, 900, SaleKind::purchase, {}, {}, ProviderKind::polar}),
        point({date, -50, SaleKind::refund, {}, {}, ProviderKind::whop, kept}),
    };
    // Totals run from high to low: 900 without an app, then 500 - 50 = 450, then 200 - 200 = 0. An
    // app whose sales cancel out keeps its entry.
    const auto apps = Analytics::totalsByApp(points);
    ASSERT_EQ(apps.size(), 3u);
    EXPECT_EQ(apps[0], std::pair(std::optional<QUuid>(), qint64(900)));
    EXPECT_EQ(apps[1], std::pair(std::optional(kept), qint64(450)));
    EXPECT_EQ(apps[2], std::pair(std::optional(cancelled), qint64(0)));

    const auto providers = Analytics::totalsByProvider(points);
    // Providers are stricter than apps: paddle at 0 and whop at -50 are left out.
    ASSERT_EQ(providers.size(), 2u);
    EXPECT_EQ(providers[0], std::pair(ProviderKind::polar, qint64(900)));
    EXPECT_EQ(providers[1], std::pair(ProviderKind::stripe, qint64(500)));
}

TEST(Analytics, TopCountries) {
    const QDateTime date = utc("2025-06-01T00:00:00Z");
    // The sign of the amount picks the kind, so a negative entry is a refund and does not count as
    // a unit.
    const auto in = [&](const char* country, qint64 amount) {
        return point({date,
                      amount,
                      amount < 0 ? SaleKind::refund : SaleKind::purchase,
                      {},
                      QString::fromUtf8(country)});
    };
    const QList<EventPoint> points = {
        in("de", 300),         in("DE", 200),  in("De", -100),  // one country; the refund is not counted
        in("usa", 10'000),     in("", 10'000), in("u", 10'000), // not two characters
        in("FR", 100),         in("FR", -100),                  // cancelled out
        in("GB", 50),          in("GB", -80),                   // below zero
        in("jp", 350),         in("ß", 20),                     // "ß" upper-cases to "SS"
        point({date, 10'000}),                                  // no country
    };
    // Codes are grouped without regard to case: DE has 300 + 200 - 100 = 400 from two sales. FR at
    // 0 and GB at -30 drop out, as only totals above zero are ranked.
    const std::vector<CountryTotal> top = Analytics::topCountries(points, 10);
    const std::vector<CountryTotal> expected = {{u"DE"_qs, 400, 2}, {u"JP"_qs, 350, 1}, {u"SS"_qs, 20, 1}};
    EXPECT_EQ(top, expected);
    // A smaller limit must return the front of the same ranking, and a limit of zero returns
    // nothing.
    EXPECT_EQ(Analytics::topCountries(points, 1),
              std::vector<CountryTotal>(expected.begin(), expected.begin() + 1));
    EXPECT_TRUE(Analytics::topCountries(points, 0).empty());
}

} // namespace
