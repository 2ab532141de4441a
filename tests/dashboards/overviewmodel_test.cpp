/*
 * The tests run an OverviewModel over a fixture's store without a window and compare the lists and
 * figures it would show. A test fills the store, attaches the overview with setAppModel and calls
 * settle before it reads figures that come from the store, because those arrive on a later turn of
 * the event loop. Where the number of rebuilds matters, a signal spy is made after the first
 * settle, so that it counts what follows and not the first load. Sale amounts are chosen so that a
 * sale counted by mistake shows up in the total.
 */
#include "dashboards/overviewmodel.h"

#include "dashboardfixture.h"
#include "model/calendar.h"
#include "model/chartrange.h"
#include "model/storecontext.h"
#include "platform/uuidtext.h"

#include <QColor>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The names come in chart order, so comparing the list checks the order of the series as well as
// which ones exist.
QStringList seriesNames(const OverviewModel& overview) {
    QStringList names;
    for (const QVariant& entry : overview.chartSeries())
        names << entry.toMap().value("name").toString();
    return names;
}

// Flattens each row to "name colour total". HexRgb writes lower case without alpha, so an app
// added with "#30D158" and sales of 200 reads "Owl #30d158 200".
QStringList byAppRows(const OverviewModel& overview) {
    QStringList rows;
    for (const QVariant& entry : overview.byApp()) {
        const QVariantMap row = entry.toMap();
        rows << row.value("name").toString() + " " + row.value("color").value<QColor>().name(QColor::HexRgb) +
                    " " + QString::number(row.value("total").toLongLong());
    }
    return rows;
}

} // namespace

TEST(OverviewModel, EmptyStatesAndTheirActions) {
    DashboardFixture fixture;
    OverviewModel overview;
    overview.setAppModel(fixture.model.get());
    DashboardFixture::settle();
    EXPECT_FALSE(overview.hasSales());
    EXPECT_FALSE(overview.hasApps());
    EXPECT_EQ(overview.emptyMessage(),
              "Add an app and connect a provider. Every sale shows up the moment it happens.");
    overview.addApp();
    EXPECT_EQ(fixture.model->sidebarSelection(), SidebarItem::apps);
    // "Share today" works with nothing to show.
    overview.shareToday();
    EXPECT_TRUE(fixture.model->shareRequest().has_value());

    // Sandbox, test and sales older than 13 months never reach the overview.
    QSignalSpy changed(&overview, &OverviewModel::changed);
    const TrackedApp kite = fixture.addApp("Kite", "#5E5CE6", 0);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A minute old, so its environment and not its age is what keeps it out.
    fixture.addSale("sandbox", kite.id, now.addSecs(-60), 900, SaleKind::purchase, SaleEnvironment::sandbox);
    fixture.addSale("test", kite.id, now.addSecs(-60), 900, SaleKind::purchase, SaleEnvironment::test);
    fixture.addSale("old", kite.id, now.addMonths(-14), 900);
    DashboardFixture::settle();
    EXPECT_EQ(changed.size(), 1); // three commits, one rebuild
    EXPECT_FALSE(overview.hasSales());
    EXPECT_TRUE(overview.hasApps());
    EXPECT_EQ(overview.emptyMessage(), "Pennyloft is listening. The first sale will light this up.");

    // The first production sale turns the empty state into the dashboard.
    fixture.addSale("first", kite.id, now.addSecs(-30), 1200);
    DashboardFixture::settle();
    EXPECT_TRUE(overview.hasSales());
    // Exactly 1200 shows that the earlier sales stay out after the dashboard appears; one of the
    // 900s would make it 2100.
    EXPECT_EQ(overview.kpis()[0].toMap().value("value").toMap().value("current").toLongLong(), 1200);
}

TEST(OverviewModel, RangeFromTheStoredTextElseThirtyDays) {
    DashboardFixture fixture;
    // Stored before the model exists, so the model meets a text that names no range. storedRange
    // hands back that raw text, while range falls back to d30.
    fixture.defaults.set(QStringLiteral("overview.range"), QStringLiteral("weekly"));
    OverviewModel overview;
    overview.setAppModel(fixture.model.get());
    EXPECT_EQ(overview.storedRange(), "weekly");
    EXPECT_EQ(overview.range(), "d30");
    EXPECT_EQ(overview.chartPoints().size(), 0); // no series yet

    const TrackedApp kite = fixture.addApp("Kite", "#5E5CE6", 0);
    fixture.addSale("s", kite.id, QDateTime::currentDateTimeUtc().addSecs(-60), 500);
    DashboardFixture::settle();
    // One sale still gives 30 points, since buckets without sales have a point too.
    EXPECT_EQ(overview.chartPoints().size(), 30);

    // No settle follows: the stored text, the range and the 24 points must be in place when
    // setRange returns.
    overview.setRange(QStringLiteral("h24"));
    EXPECT_EQ(fixture.defaults.string(QStringLiteral("overview.range")), QStringLiteral("h24"));
    EXPECT_EQ(overview.range(), "h24");
    EXPECT_EQ(overview.chartPoints().size(), 24);
    // Texts that name no range are not stored.
    overview.setRange(QStringLiteral("forever"));
    EXPECT_EQ(overview.storedRange(), "h24");
}

TEST(OverviewModel, DeletedAppsAndTheRangeEdge) {
    DashboardFixture fixture;
    fixture.defaults.set(QStringLiteral("overview.range"), QStringLiteral("d7"));
    // Kite is added first but sorts second, so the order of the series cannot come from the order
    // of adding.
    const TrackedApp kite = fixture.addApp("<b>Kite</b>", "#5E5CE6", 1);
    const TrackedApp owl = fixture.addApp("Owl", "#30D158", 0);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The first bucket start of the seven-day range is its inclusive lower edge, which the next
    // two sales straddle by one millisecond.
    const QDateTime start = bucketStarts(ChartRange::d7, now, Calendar::current()).first();
    fixture.addSale("edge", kite.id, start, 700);
    // Large on purpose: if it slipped into the range, Kite's row would read 10700 instead of 700.
    fixture.addSale("before", kite.id, start.addMSecs(-1), 10000);
    // A sale without an app stands for a deleted one. At 40 days old it lies outside both the d7
    // range and the last 30 days.
    fixture.addSale("orphan-old", std::nullopt, now.addDays(-40), 300);
    fixture.addSale("owl", owl.id, now.addSecs(-60), 200);

    OverviewModel overview;
    overview.setAppModel(fixture.model.get());
    DashboardFixture::settle();
    // Series in sort order, then the deleted apps' series for a sale outside the range.
    EXPECT_EQ(seriesNames(overview), QStringList({"Owl", "<b>Kite</b>", "Deleted apps"}));
    // A sale at the first bucket start counts; one just before it does not.
    EXPECT_EQ(byAppRows(overview), QStringList({"<b>Kite</b> #5e5ce6 700", "Owl #30d158 200"}));

    // Inside the range this time, so the breakdown gains a grey row for it.
    fixture.addSale("orphan-new", std::nullopt, now.addSecs(-120), 50);
    DashboardFixture::settle();
    EXPECT_EQ(byAppRows(overview).last(), "Deleted app #888888 50");
    // The KPI cards keep their own windows: the last 30 days hold every sale but the 40-day-old one.
    EXPECT_EQ(overview.kpis()[2].toMap().value("value").toMap().value("current").toLongLong(), 10950);

    // Hiding series belongs to the screen; toggling twice shows it again.
    overview.toggleSeries(uuidText(owl.id));
    EXPECT_EQ(overview.hidden(), QStringList({uuidText(owl.id)}));
    overview.toggleSeries(uuidText(owl.id));
    EXPECT_TRUE(overview.hidden().isEmpty());
}

namespace {

// Every figure the overview shows.
QVariantMap shown(const OverviewModel& overview) {
    // Variant maps compare by value and in depth, so one EXPECT_EQ covers the lists and their
    // rows. A new figure has to be added here to be compared.
    return {{"hasSales", overview.hasSales()},
            {"hasApps", overview.hasApps()},
            {"kpis", overview.kpis()},
            {"chartPoints", overview.chartPoints()},
            {"chartSeries", overview.chartSeries()},
            {"byApp", overview.byApp()},
            {"byProvider", overview.byProvider()},
            {"topCountries", overview.topCountries()}};
}

} // namespace

// The open overview, which takes each batch in as the store announces it, shows what an overview opened
// afterwards reads from scratch.
TEST(OverviewModel, AfterEachBatchTheOpenScreenShowsAFullRebuild) {
    DashboardFixture fixture;
    const TrackedApp kite = fixture.addApp("Kite", "#5E5CE6", 0);
    const TrackedApp owl = fixture.addApp("Owl", "#30D158", 1);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    fixture.addSale("start", kite.id, now.addDays(-3), 900);
    OverviewModel open;
    open.setAppModel(fixture.model.get());
    DashboardFixture::settle();

    // The lambdas run in the loop below, not here, and each batch builds on the store the one
    // before it left. The refund, for example, takes back the 1200 of kite-1.
    const StoreBatch batches[] = {
        {"new sales",
         [&] {
             // The batch mixes a sale from today, one more than 30 days old and a sandbox sale, so
             // figures over different windows change by different amounts.
             fixture.addSale("kite-1", kite.id, now.addSecs(-120), 1200);
             fixture.addSale("owl-1", owl.id, now.addDays(-40), 700, SaleKind::renewal);
             fixture.addSale("sandbox-1", owl.id, now.addSecs(-60), 5000, SaleKind::purchase,
                             SaleEnvironment::sandbox);
         }},
        {"refunds",
         [&] { fixture.addSale("kite-refund", kite.id, now.addSecs(-30), -1200, SaleKind::refund); }},
        {"a deleted app",
         [&] {
             // A sale without an app and the removal of an app arrive together, so the open
             // overview has to take in both kinds of change at once.
             fixture.addSale("orphan", std::nullopt, now.addDays(-2), 300);
             fixture.context().removeApp(owl.id);
         }},
    };
    for (const StoreBatch& batch : batches) {
        batch.store();
        DashboardFixture::settle();
        // Made anew on each pass and only after the batch has settled, so it has seen no
        // announcement of the batch and must read the store from the start.
        OverviewModel rebuilt;
        rebuilt.setAppModel(fixture.model.get());
        DashboardFixture::settle();
        EXPECT_EQ(shown(open), shown(rebuilt)) << batch.name;
    }
    // Comparing the two overviews would miss a mistake they share, so the final series are also
    // checked against fixed names.
    EXPECT_EQ(seriesNames(open), QStringList({"Kite", "Deleted apps"}));
}

// A read overtaken by a later one never reaches the screen: the figures are taken in once.
TEST(OverviewModel, AnOvertakenReadIsDropped) {
    DashboardFixture fixture;
    const TrackedApp kite = fixture.addApp("Kite", "#5E5CE6", 0);
    fixture.addSale("s", kite.id, QDateTime::currentDateTimeUtc().addSecs(-10), 400);
    OverviewModel overview;
    overview.setAppModel(fixture.model.get());
    DashboardFixture::settle();
    QSignalSpy changed(&overview, &OverviewModel::changed);
    // No event is handled between the two calls, so the second read is requested before the result
    // of the first can be delivered.
    overview.reload();
    overview.reload();
    EXPECT_TRUE(overview.loading());
    DashboardFixture::settle();
    EXPECT_FALSE(overview.loading());
    // Two reloads give one change; a second signal would mean that the overtaken read was taken in
    // as well.
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(overview.kpis()[0].toMap().value("value").toMap().value("current").toLongLong(), 400);
}
