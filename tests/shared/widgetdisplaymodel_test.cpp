/*
 * Checks how a WidgetSnapshot and an optional app id turn into what the widget shows: title,
 * currency, totals, ordered apps, chart bars and recent sales. Without an id the model covers all
 * apps in the base currency; with a matching one it narrows to that app and takes its totals in
 * the app's own currency. Most tests start from one fixture with awkward data on purpose: unsorted
 * apps, a repeated id, ids without an app, and zero or negative amounts.
 */
#include "shared/widget/widgetdisplaymodel.h"

#include <gtest/gtest.h>

namespace {

QDateTime hour(int h) {
    return QDateTime(QDate(2025, 3, 9), QTime(h, 0), Qt::UTC);
}

// Yesterday's figures are half of today's, so expected values can be worked out by hand, and the
// icon bytes carry the id, so a test can tell whose icon it got.
WidgetSnapshot::AppEntry entry(QString id, QString name, qint64 today, qint64 todayApp,
                               QString color = "#111111") {
    return {.id = id,
            .name = name,
            .colorHex = color,
            .currency = "EUR",
            .todayMinor = today,
            .yesterdaySameTimeMinor = today / 2,
            .todayAppMinor = todayApp,
            .yesterdaySameTimeAppMinor = todayApp / 2,
            .todaySalesCount = 1,
            .iconPNG = QByteArray("png-" + id.toUtf8())};
}

WidgetSnapshot::Sale sale(QString id, QString app) {
    return {.id = id,
            .appID = app,
            .appName = "",
            .colorHex = "",
            .amountBaseMinor = 100,
            .amountAppMinor = 90,
            .appCurrency = "EUR",
            .kind = "purchase",
            .occurredAt = hour(9)};
}

// Apps listed as B, A, C, with a duplicate id "A" at the end carrying another name and colour.
WidgetSnapshot fixture() {
    WidgetSnapshot s = WidgetSnapshot::empty();
    s.generatedAt = hour(10);
    s.baseCurrency = "USD";
    // The totals are deliberately not the sums of the entries, which would be 1205 today and four
    // sales. A model that added the apps up itself instead of taking these fields would fail.
    s.todayTotalMinor = 1300;
    s.yesterdaySameTimeMinor = 400;
    s.todaySalesCount = 3;
    s.apps = {entry("B", "Beta", 500, 460, "#0000FF"), entry("A", "Alpha", 900, 830, "#FF0000"),
              entry("C", "Gamma", -200, -180), entry("A", "Alpha twin", 5, 5, "#00FF00")};
    // The first hour mixes listed apps with ids that no entry has; the second holds nothing
    // positive.
    s.hourly = {{.start = hour(8), .perApp = {{"A", 300}, {"B", 200}, {"unknown", 50}, {"zzz", 10}}},
                {.start = hour(9), .perApp = {{"A", 0}, {"C", -200}}},
                {.start = hour(10), .perApp = {{"B", 300}}}};
    s.daily = {{.start = hour(0), .perApp = {{"A", 900}, {"B", 500}}}};
    s.recentSales = {sale("1", "A"), sale("2", "B"), sale("3", "A"), sale("4", "unknown")};
    // Set because an empty snapshot has it off, so the test notices if the flag is not passed on.
    s.privacyMode = true;
    return s;
}

// Reduces segments to their ids, so that one comparison checks both membership and order.
QStringList ids(const QList<WidgetDisplayModel::Segment>& segments) {
    QStringList list;
    for (const auto& segment : segments)
        list.append(segment.id);
    return list;
}

} // namespace

TEST(WidgetDisplayModel, AllApps) {
    const WidgetSnapshot snapshot = fixture();
    const WidgetDisplayModel model(snapshot, std::nullopt);
    EXPECT_EQ(model.title, "All apps");
    EXPECT_EQ(model.currency, "USD");
    EXPECT_EQ(model.todayMinor, 1300);
    EXPECT_EQ(model.yesterdaySameTimeMinor, 400);
    EXPECT_EQ(model.salesCount, 3);
    // Largest first, negative last, the duplicate entry listed too.
    EXPECT_EQ(ids(model.apps), (QStringList{"A", "B", "A", "C"}));
    EXPECT_EQ(model.apps[0].iconPNG, QByteArray("png-A"));
    // Sales are passed on unfiltered, including the one whose app is not in the list.
    EXPECT_EQ(model.recentSales, snapshot.recentSales);
    EXPECT_TRUE(model.privacyMode);
    EXPECT_EQ(model.generatedAt, hour(10));
    EXPECT_FALSE(model.isSingleApp);
    EXPECT_EQ(model.accentHex, std::nullopt);

    // Stops here on a wrong count, since the lines below index into the list.
    ASSERT_EQ(model.hourly.size(), 3);
    const auto& first = model.hourly[0].segments;
    // Known apps in the snapshot's order (B before A), unknown keys after them, no icons in bars, the first
    // of two entries naming one id.
    EXPECT_EQ(ids(first), (QStringList{"B", "A", "unknown", "zzz"}));
    EXPECT_EQ(first[1].name, "Alpha");
    EXPECT_EQ(first[1].colorHex, "#FF0000");
    // An id without an entry keeps its segment, with an empty name and a fallback grey, so its
    // amount is not lost from the bar.
    EXPECT_EQ(first[2].name, "");
    EXPECT_EQ(first[2].colorHex, "#8E8E93");
    for (const auto& segment : first)
        EXPECT_EQ(segment.iconPNG, std::nullopt);
    EXPECT_TRUE(model.hourly[1].segments.isEmpty()); // only zero and negative amounts
    // The hour stays in the list without segments, so the time axis keeps its slot.
    EXPECT_EQ(model.hourly[1].start, hour(9));
    // Bars are not sorted by amount: B comes first with 500 although A has 900.
    EXPECT_EQ(ids(model.daily[0].segments), (QStringList{"B", "A"}));
}

TEST(WidgetDisplayModel, EqualAmountsKeepTheSnapshotOrder) {
    WidgetSnapshot snapshot = fixture();
    // X and Y tie at 500, so the sort has to be stable; an unstable one could swap them between
    // refreshes.
    snapshot.apps = {entry("X", "X", 500, 500), entry("Y", "Y", 500, 500), entry("Z", "Z", 900, 900)};
    EXPECT_EQ(ids(WidgetDisplayModel(snapshot, std::nullopt).apps), (QStringList{"Z", "X", "Y"}));
}

TEST(WidgetDisplayModel, ChosenApp) {
    const WidgetSnapshot snapshot = fixture();
    // Two entries carry the id "A", and the first of them supplies everything below.
    const WidgetDisplayModel model(snapshot, QString("A"));
    EXPECT_EQ(model.title, "Alpha");
    EXPECT_EQ(model.currency, "EUR");
    EXPECT_EQ(model.todayMinor, 830); // the app's own currency
    EXPECT_EQ(model.yesterdaySameTimeMinor, 415);
    // Taken from the app's entry, not counted from the two recent sales listed for it.
    EXPECT_EQ(model.salesCount, 1);
    ASSERT_EQ(model.apps.size(), 1);
    EXPECT_EQ(model.apps[0].amountMinor, 830);
    EXPECT_EQ(model.apps[0].iconPNG, QByteArray("png-A"));
    EXPECT_EQ(model.recentSales.size(), 2);
    EXPECT_EQ(model.recentSales[1].id, "3");
    EXPECT_TRUE(model.isSingleApp);
    EXPECT_EQ(model.accentHex, "#FF0000");
    ASSERT_EQ(model.hourly.size(), 3);
    ASSERT_EQ(model.hourly[0].segments.size(), 1);
    EXPECT_EQ(model.hourly[0].segments[0].amountMinor, 300); // bucket amounts stay in the base currency
    // App A has 0 in this hour and no amount at all in the next one; both buckets remain, just
    // empty.
    EXPECT_TRUE(model.hourly[1].segments.isEmpty());
    EXPECT_TRUE(model.hourly[2].segments.isEmpty());
}

TEST(WidgetDisplayModel, UnknownOrCaseDifferentIdMeansAllApps) {
    const WidgetSnapshot snapshot = fixture();
    const WidgetDisplayModel all(snapshot, std::nullopt);
    // Comparing whole models shows that an unmatched id changes nothing at all, not just the
    // title. Ids match with their case, so "a" does not find "A".
    EXPECT_EQ(WidgetDisplayModel(snapshot, QString("nope")), all);
    EXPECT_EQ(WidgetDisplayModel(snapshot, QString("a")), all);
}

TEST(WidgetDisplayModel, EmptySnapshot) {
    const WidgetDisplayModel model(WidgetSnapshot::empty(), std::nullopt);
    EXPECT_TRUE(model.apps.isEmpty());
    EXPECT_TRUE(model.hourly.isEmpty());
    EXPECT_TRUE(model.daily.isEmpty());
    EXPECT_EQ(model.generatedAt, WidgetSnapshot::distantPast());
}
