/*
 * Tests the live feed from the store to the screen: which sales it lists, how it groups them into
 * days with totals, how filters and highlights behave, and how it takes in changes while open. Two
 * kinds of waiting are kept apart. Rows are read in the background and arrive while settle() runs
 * the event loop, whereas the timed steps of a highlight run on a manual scheduler that a test
 * advances by milliseconds. The later tests compare an open feed with a newly opened one and check
 * what happens to reads that are overtaken or still under way.
 */
#include "dashboards/livefeedmodel.h"

#include "dashboardfixture.h"
#include "design/salerowsmodel.h"
#include "model/calendar.h"
#include "model/storecontext.h"
#include "platform/uuidtext.h"
#include "support/manualscheduler.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Declares the fixture before the feed, so that the feed is destroyed while the application model
// it watches still exists.
class LiveFeedTest : public testing::Test {
protected:
    void SetUp() override {
        kite = fixture.addApp("Kite", "#5E5CE6", 0);
        owl = fixture.addApp("Owl", "#30D158", 1);
    }

    // Opens the feed and waits for its first rows.
    void open() {
        // The scheduler has to be in place before the model is attached, since a highlight that is
        // already set starts its timed steps then.
        feed.setScheduler(&scheduler);
        feed.setAppModel(fixture.model.get());
        DashboardFixture::settle();
    }

    // Joins neighbouring rows of the same section only. A day split by wrongly sorted rows would
    // therefore appear twice and fail the counts.
    QStringList sections() const {
        QStringList list;
        for (const SaleRow& row : feed.rows()->rows()) {
            if (list.isEmpty() || list.last() != row.section)
                list << row.section;
        }
        return list;
    }

    qint64 total(const QString& section) const { return feed.dayHeader(section).value("total").toLongLong(); }

    DashboardFixture fixture;
    ManualScheduler scheduler{QDateTime::currentDateTimeUtc()};
    LiveFeedModel feed;
    // Watches the row model through every test and aborts at once when its signals and its
    // contents disagree, for example after a faulty insertion.
    QAbstractItemModelTester tester{feed.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal};
    TrackedApp kite;
    TrackedApp owl;
    const Calendar calendar = Calendar::current();
    const QDateTime todayStart = calendar.startOfDay(QDateTime::currentDateTimeUtc());
};

} // namespace

TEST_F(LiveFeedTest, OnlyTheNewestThousandAreListed) {
    const QDateTime base = todayStart.addDays(-3);
    // One write for all 1005 sales, so that they are not committed one by one. They are a minute
    // apart and span 16 hours and 44 minutes, so all fall on one day; the number in the id grows
    // with the time.
    fixture.context().write([&] {
        for (int i = 0; i < 1005; ++i)
            fixture.addSale(QStringLiteral("s%1").arg(i, 4, 10, QLatin1Char('0')), kite.id,
                            base.addSecs(i * 60), 100);
    });
    open();
    ASSERT_EQ(feed.rows()->rowCount(), LiveFeedModel::limit);
    EXPECT_EQ(feed.rows()->rows().first().id, "s1004");
    EXPECT_EQ(feed.rows()->rows().last().id, "s0005");
    // The day's total covers only its listed sales, not the five older ones of the same day.
    ASSERT_EQ(sections().size(), 1);
    EXPECT_EQ(total(sections().first()), 100000);
}

TEST_F(LiveFeedTest, DaysAndTheirProductionTotals) {
    const QDateTime yesterday = todayStart.addDays(-1);
    // One second before midnight and, in the next sale, one second after it: two seconds apart but
    // on different days.
    fixture.addSale("late", kite.id, todayStart.addSecs(-1), 500);
    fixture.addSale("early", owl.id, todayStart.addSecs(1), 300);
    fixture.addSale("refund", kite.id, yesterday.addSecs(3600), -900, SaleKind::refund);
    fixture.addSale("sandbox", kite.id, todayStart.addDays(-3), 700, SaleKind::purchase,
                    SaleEnvironment::sandbox);
    fixture.addSale("test", owl.id, todayStart.addDays(-3).addSecs(60), 800, SaleKind::purchase,
                    SaleEnvironment::test);
    open();

    // Just before and after midnight are two sections; a day of refunds goes negative; a day of sandbox
    // and test sales is listed at zero.
    const QStringList days = sections();
    // Newest day first: today, yesterday, and the day three days ago.
    ASSERT_EQ(days.size(), 3);
    EXPECT_EQ(feed.dayHeader(days[0]).value("title"), "Today");
    EXPECT_EQ(total(days[0]), 300);
    EXPECT_EQ(feed.dayHeader(days[1]).value("title"), "Yesterday");
    EXPECT_EQ(total(days[1]), 500 - 900);
    EXPECT_EQ(total(days[2]), 0);
    EXPECT_EQ(feed.dayHeader(days[2]).value("currency"), "USD");

    // Totals follow the filters.
    feed.setAppFilter(uuidText(owl.id));
    // Owl has one sale today and a test sale three days ago, so yesterday disappears. The filter
    // works on the rows already loaded; no further settle() is needed.
    EXPECT_EQ(sections().size(), 2);
    EXPECT_EQ(total(sections()[0]), 300);
}

TEST_F(LiveFeedTest, EmptyStatesAndAStaleAppFilter) {
    open();
    EXPECT_FALSE(feed.hasSales());
    // True even without any filter: it says only that no row is listed. hasSales() tells an empty
    // store from filters that hide everything.
    EXPECT_TRUE(feed.filteredEmpty());

    fixture.addSale("s1", owl.id, todayStart.addSecs(60), 500);
    DashboardFixture::settle();
    EXPECT_TRUE(feed.hasSales());
    EXPECT_FALSE(feed.filteredEmpty());

    feed.setAppFilter(uuidText(owl.id));
    EXPECT_EQ(LiveFeedModel::optionLabel(feed.appOptions(), feed.appFilter(), "App"), "Owl");
    // Takes s1 along, so only Kite's s2 is left, and that is hidden by the filter on the deleted
    // app.
    fixture.context().removeApp(owl.id);
    fixture.addSale("s2", kite.id, todayStart.addSecs(120), 500);
    DashboardFixture::settle();
    // The filter keeps filtering; its menu falls back to the first label.
    EXPECT_TRUE(feed.hasSales());
    EXPECT_TRUE(feed.filteredEmpty());
    EXPECT_EQ(LiveFeedModel::optionLabel(feed.appOptions(), feed.appFilter(), "App"), "All apps");
    EXPECT_EQ(LiveFeedModel::optionLabel({}, QString(), "App"), "App");
    feed.clearFilters();
    EXPECT_EQ(feed.rows()->rowCount(), 1);

    feed.setKindFilter(QStringLiteral("refund"));
    EXPECT_TRUE(feed.filteredEmpty());
    feed.setKindFilter({});
    // The fixture stores its sales as "stripe", so this filter matches none.
    feed.setProviderFilter(QStringLiteral("paddle"));
    EXPECT_TRUE(feed.filteredEmpty());
}

TEST_F(LiveFeedTest, HighlightClearsFiltersCentresTintsAndFades) {
    fixture.addSale("old", kite.id, todayStart.addSecs(60), 500);
    fixture.addSale("new", owl.id, todayStart.addSecs(120), 500);
    open();
    feed.setKindFilter(QStringLiteral("refund"));
    QSignalSpy scrolled(&feed, &LiveFeedModel::scrollRequested);

    // The filter on refunds would hide the highlighted purchase, so it is cleared at once, before
    // any timed step.
    fixture.model->setHighlightedEventID(QStringLiteral("old"));
    EXPECT_TRUE(feed.kindFilter().isEmpty());
    // The first step is due after 150 ms. Checking at 149 and again one millisecond later fixes
    // the delay exactly.
    scheduler.advance(std::chrono::milliseconds(149));
    EXPECT_TRUE(feed.flashID().isEmpty());
    scheduler.advance(std::chrono::milliseconds(1));
    ASSERT_EQ(scrolled.size(), 1);
    // Row 1, because the newer sale is listed above the highlighted one.
    EXPECT_EQ(scrolled[0][0].toInt(), 1);
    EXPECT_EQ(feed.flashID(), "old");
    scheduler.advance(std::chrono::milliseconds(1599));
    EXPECT_EQ(feed.flashID(), "old");
    // 1600 ms after the tint began it fades, and the model's highlighted id is reset with it, 1750
    // ms after the start.
    scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(feed.flashID().isEmpty());
    EXPECT_FALSE(fixture.model->highlightedEventID());
}

TEST_F(LiveFeedTest, ALaterHighlightCancelsTheEarlierOnesSteps) {
    fixture.addSale("a", kite.id, todayStart.addSecs(60), 500);
    fixture.addSale("b", owl.id, todayStart.addSecs(120), 500);
    open();
    fixture.model->setHighlightedEventID(QStringLiteral("a"));
    scheduler.advance(std::chrono::milliseconds(1000));
    EXPECT_EQ(feed.flashID(), "a");
    // Set 1000 ms after the first highlight, whose last step would have been due at 1750 ms.
    fixture.model->setHighlightedEventID(QStringLiteral("b"));
    scheduler.advance(std::chrono::milliseconds(150));
    EXPECT_EQ(feed.flashID(), "b");
    // Where the first sequence would have cleared the tint and the id, both stay.
    scheduler.advance(std::chrono::milliseconds(700));
    EXPECT_EQ(feed.flashID(), "b");
    EXPECT_EQ(fixture.model->highlightedEventID(), QStringLiteral("b"));
    // Now at 2750 ms, which is 1000 + 150 + 1600: the end of the second highlight's own sequence.
    scheduler.advance(std::chrono::milliseconds(900));
    EXPECT_TRUE(feed.flashID().isEmpty());
    EXPECT_FALSE(fixture.model->highlightedEventID());
}

TEST_F(LiveFeedTest, AnUnlistedHighlightTintsNothingAndStillResets) {
    open();
    fixture.model->setHighlightedEventID(QStringLiteral("gone"));
    QSignalSpy scrolled(&feed, &LiveFeedModel::scrollRequested);
    // The sum of both delays, 150 + 1600, so the whole sequence has run. The id must be reset even
    // though there was no row to scroll to.
    scheduler.advance(std::chrono::milliseconds(1750));
    EXPECT_EQ(scrolled.size(), 0);
    EXPECT_FALSE(fixture.model->highlightedEventID());
}

TEST_F(LiveFeedTest, CopyAmountIsSignedAndNeverMasked) {
    // Privacy mode is on, yet the clipboard must get the real amount with its sign, a plus for
    // income too.
    fixture.defaults.set(QStringLiteral("privacyMode"), true);
    fixture.addSale("sale", kite.id, todayStart.addSecs(60), 1200);
    fixture.addSale("refund", kite.id, todayStart.addSecs(120), -450, SaleKind::refund);
    open();
    feed.copyAmount(QStringLiteral("sale"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "+$12.00");
    feed.copyAmount(QStringLiteral("refund"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "-$4.50");
}

TEST_F(LiveFeedTest, DensityIsStored) {
    open();
    EXPECT_EQ(feed.density(), "relaxed");
    QSignalSpy changed(&feed, &LiveFeedModel::densityChanged);
    feed.setDensity(QStringLiteral("compact"));
    EXPECT_EQ(changed.size(), 1);
    // Checked in the defaults as well as on the feed, since the choice has to be stored and not
    // just held by the open feed.
    EXPECT_EQ(fixture.defaults.string(QStringLiteral("feedDensity")), QStringLiteral("compact"));
    EXPECT_EQ(feed.density(), "compact");
}

namespace {

// Everything the feed shows: its rows, their days' headers, its filter options and its empty state.
QVariantMap shown(const LiveFeedModel& feed) {
    // Values are put into plain lists and strings so that two feeds can be compared with a single
    // equality check, which covers the order of the rows too.
    QVariantList rows;
    QVariantList headers;
    for (const SaleRow& row : feed.rows()->rows()) {
        rows.append(QStringList{row.id, row.appName, row.colorHex, row.relaxedSummary,
                                QString::number(row.amount.minor), row.amount.currency, row.amountHelp,
                                row.section, row.sectionStart ? "start" : ""});
        if (row.sectionStart)
            headers.append(feed.dayHeader(row.section));
    }
    return {{"rows", rows},
            {"headers", headers},
            {"appOptions", feed.appOptions()},
            {"hasSales", feed.hasSales()},
            {"filteredEmpty", feed.filteredEmpty()}};
}

} // namespace

// The open feed, which takes each batch in as the store announces it, shows what a feed opened afterwards
// reads from scratch, with no filter and with filters on.
TEST_F(LiveFeedTest, AfterEachBatchTheOpenFeedShowsAFreshlyOpenedOne) {
    fixture.addSale("start", kite.id, todayStart.addDays(-2), 900);
    open();
    // A second feed with filters that stays open through all batches, so that taking in changes is
    // tested for hidden rows as well.
    LiveFeedModel filtered;
    filtered.setAppModel(fixture.model.get());
    filtered.setAppFilter(uuidText(owl.id));
    filtered.setProviderFilter(QStringLiteral("stripe"));
    DashboardFixture::settle();

    const StoreBatch batches[] = {
        {"new sales",
         [&] {
             fixture.addSale("kite-1", kite.id, todayStart.addSecs(120), 1200);
             fixture.addSale("owl-1", owl.id, todayStart.addDays(-1), 700, SaleKind::renewal);
             fixture.addSale("sandbox-1", owl.id, todayStart.addSecs(60), 5000, SaleKind::purchase,
                             SaleEnvironment::sandbox);
         }},
        {"refunds",
         [&] { fixture.addSale("owl-refund", owl.id, todayStart.addSecs(180), -700, SaleKind::refund); }},
        {"a deleted app",
         [&] {
             fixture.addSale("orphan", std::nullopt, todayStart.addDays(-2).addSecs(60), 300);
             fixture.context().removeApp(owl.id);
         }},
        {"a deleted sale", [&] { fixture.context().removeSale(QStringLiteral("kite-1")); }},
    };
    // The batches build on each other: each one changes the store as the previous one left it.
    for (const StoreBatch& batch : batches) {
        batch.store();
        DashboardFixture::settle();
        // Created after the batch was stored, so it has no earlier state to update and serves as
        // the reference.
        LiveFeedModel fresh;
        fresh.setAppModel(fixture.model.get());
        DashboardFixture::settle();
        EXPECT_EQ(shown(feed), shown(fresh)) << batch.name;
        // The same reference is filtered only after the unfiltered comparison, with the filters of
        // the feed it is compared with next.
        fresh.setAppFilter(filtered.appFilter());
        fresh.setProviderFilter(filtered.providerFilter());
        EXPECT_EQ(shown(filtered), shown(fresh)) << batch.name << ", filtered";
    }
    // A deleted app takes its sales along; a sale stored without an app stays.
    EXPECT_EQ(feed.rows()->rowCount(), 2);
    EXPECT_EQ(feed.rows()->rows().first().appName, "Deleted app");
    EXPECT_TRUE(filtered.filteredEmpty());
}

// A read overtaken by a later one never reaches the screen: the rows are taken in once.
TEST_F(LiveFeedTest, AnOvertakenReadIsDropped) {
    fixture.addSale("first", kite.id, todayStart.addSecs(60), 500);
    open();
    // Starts after the feed is open, so the signal for the first rows is not counted.
    QSignalSpy changed(&feed, &LiveFeedModel::changed);
    feed.reload();
    fixture.addSale("second", owl.id, todayStart.addSecs(120), 500);
    // Started before the event loop has run again, so the result of the first reload cannot have
    // been delivered yet and is out of date from here on.
    feed.reload();
    EXPECT_TRUE(feed.loading());
    DashboardFixture::settle();
    EXPECT_FALSE(feed.loading());
    // One signal for two reloads and one stored sale: the announcement of that sale must not cause
    // a second update.
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(feed.rows()->firstID(), "second");
}

// The feed draws its frame before its rows arrive: not loaded, so the screen shows no empty state yet.
// A highlight whose row is still on its way centres the row once it arrives.
TEST_F(LiveFeedTest, BeforeTheFirstRowsArriveAHighlightWaitsForThem) {
    fixture.addSale("old", kite.id, todayStart.addSecs(60), 500);
    fixture.addSale("new", owl.id, todayStart.addSecs(120), 500);
    fixture.model->setHighlightedEventID(QStringLiteral("old"));
    QSignalSpy scrolled(&feed, &LiveFeedModel::scrollRequested);
    feed.setScheduler(&scheduler);
    feed.setAppModel(fixture.model.get());
    EXPECT_FALSE(feed.loaded());
    EXPECT_TRUE(feed.loading());
    // Moves the manual clock without running the event loop, so the highlight's first step comes
    // before the rows. The tint is set at once, while scrolling has to wait.
    scheduler.advance(std::chrono::milliseconds(150));
    EXPECT_EQ(feed.flashID(), "old");
    EXPECT_EQ(scrolled.size(), 0);
    DashboardFixture::settle();
    EXPECT_TRUE(feed.loaded());
    ASSERT_EQ(scrolled.size(), 1);
    EXPECT_EQ(scrolled[0][0].toInt(), 1);
}
