/*
 * Tests the app detail screen's model through its parts: headline figures, chart, statistics,
 * source rows and the header that edits the app. A test stores records through the fixture, opens
 * a screen on them, then changes the store, the header or the shared defaults and reads the screen
 * again. New sales show only after bumpRevision, while edits to the app or its sources need settle
 * alone. Signal spies tell which parts were rebuilt, and the last test compares a long-open screen
 * with a freshly opened one.
 */
#include "appdetail/appdetailmodel.h"

#include "appdetail/appheadermodel.h"
#include "appdetail/appstatsmodel.h"
#include "appdetail/sourcerowsmodel.h"
#include "appdetailfixture.h"
#include "core/ingest/appcurrency.h"
#include "model/storecontext.h"
#include "platform/uuidtext.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

QStringList seriesNames(const AppDetailModel& detail) {
    QStringList names;
    for (const QVariant& entry : detail.chartSeries())
        names << entry.toMap().value("name").toString();
    return names;
}

// The current value in minor units, so 1500 is 15.00 in USD. The index must lie within the list.
qint64 kpi(const AppDetailModel& detail, int index) {
    return detail.kpis().at(index).toMap().value("value").toMap().value("current").toLongLong();
}

// A screen opened on one app, with its first figures already in when the constructor returns. A
// spy made afterwards therefore counts only what the test itself sets off.
struct OpenScreen {
    explicit OpenScreen(AppDetailFixture& fixture, const TrackedApp& app) {
        detail.setAppModel(fixture.model.get());
        detail.setAppIDText(uuidText(app.id));
        // The figures arrive from the screen's worker.
        AppDetailFixture::settle();
    }
    AppDetailModel detail;
    // Declared after the detail model because it takes that model's source rows. It is attached
    // before the constructor's body fills them, so the first fill is checked too, and an
    // inconsistent row signal aborts the run.
    QAbstractItemModelTester tester{detail.sources(), QAbstractItemModelTester::FailureReportingMode::Fatal};
};

} // namespace

TEST(AppDetailModel, AnAppWithoutSourcesOrSales) {
    AppDetailFixture fixture;
    const TrackedApp app = fixture.addApp("Kite");
    OpenScreen screen(fixture, app);
    const AppDetailModel& detail = screen.detail;
    EXPECT_TRUE(detail.exists());
    EXPECT_FALSE(detail.hasSales());
    ASSERT_EQ(detail.kpis().size(), 3);
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(kpi(detail, index), 0);
    EXPECT_EQ(detail.kpis().at(2).toMap().value("title"), "Est. MRR");
    EXPECT_EQ(detail.sources()->count(), 0);
    EXPECT_EQ(detail.currency(), "USD");
}

TEST(AppDetailModel, OneSourceIsTheAppsSeriesTwoAreByProvider) {
    AppDetailFixture fixture;
    const TrackedApp app = fixture.addApp("Kite");
    fixture.addSource(app, ProviderKind::stripe);
    fixture.addSale(app, 1200);
    OpenScreen screen(fixture, app);
    AppDetailModel& detail = screen.detail;
    EXPECT_EQ(seriesNames(detail), QStringList{"Kite"});
    // With a single source the series carries the app's own id and name, not the provider's.
    EXPECT_EQ(detail.chartSeries()[0].toMap().value("id"), uuidText(app.id));
    EXPECT_FALSE(detail.showsLegend());
    EXPECT_EQ(detail.chartTitle(), "Revenue");

    // A second provider without sales follows the one with them.
    QSignalSpy chart(&detail, &AppDetailModel::chartChanged);
    // Both spies start after the first load, so the counts below belong to the added source alone.
    QSignalSpy figures(&detail, &AppDetailModel::figuresChanged);
    fixture.addSource(app, ProviderKind::paddle);
    AppDetailFixture::settle();
    EXPECT_EQ(seriesNames(detail), (QStringList{"Stripe", "Paddle"}));
    EXPECT_TRUE(detail.showsLegend());
    EXPECT_EQ(detail.chartTitle(), "Revenue by provider");
    EXPECT_EQ(detail.sources()->count(), 2);
    EXPECT_EQ(figures.size(), 0); // the sales were not read again
    EXPECT_EQ(chart.size(), 1);

    // The range redraws the chart alone.
    detail.setRange("d7");
    // Two series of 28 points make 56, so the provider without sales has its points too. They are
    // read without settling: the change of range takes effect within the call.
    EXPECT_EQ(detail.chartPoints().size(), 2 * 28);
    EXPECT_EQ(figures.size(), 0);
}

TEST(AppDetailModel, OnlyProductionSalesOfTheWindowAndOnlyAfterTheRevision) {
    AppDetailFixture fixture;
    const TrackedApp app = fixture.addApp("Kite");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Each of these three sales is left out for a different reason: sandbox, test, and an age of
    // 14 months.
    fixture.addSale(app, 900, "USD", now.addSecs(-60), SaleKind::purchase, ProviderKind::stripe,
                    SaleEnvironment::sandbox);
    fixture.addSale(app, 900, "USD", now.addSecs(-60), SaleKind::purchase, ProviderKind::stripe,
                    SaleEnvironment::test);
    fixture.addSale(app, 900, "USD", now.addMonths(-14));
    // The widest period, so that the statistics can't be hiding the old sale merely because a
    // shorter one is selected.
    fixture.defaults.set(AppStatsModel::periodKey, QStringLiteral("allTime"));
    OpenScreen screen(fixture, app);
    AppDetailModel& detail = screen.detail;
    EXPECT_FALSE(detail.hasSales());
    EXPECT_EQ(detail.stats()->tiles().value("sales").toInt(), 0);

    fixture.addSale(app, 1500);
    AppDetailFixture::settle();
    EXPECT_FALSE(detail.hasSales()); // a commit alone does not read sales
    fixture.bumpRevision();
    EXPECT_TRUE(detail.hasSales());
    EXPECT_EQ(kpi(detail, 0), 1500);
    EXPECT_EQ(detail.stats()->tiles().value("sales").toInt(), 1);
}

TEST(AppDetailModel, EveryFigureFollowsTheCurrency) {
    AppDetailFixture fixture;
    const TrackedApp app = fixture.addApp("Kite", QStringLiteral("USD"));
    fixture.addSale(app, 1000, "EUR");
    OpenScreen screen(fixture, app);
    AppDetailModel& detail = screen.detail;
    // 1000 in EUR becomes 1080 in USD, a rate of 1.08. Once the app's currency is EUR the same
    // sale reads 1000 again, with no new revision needed.
    EXPECT_EQ(kpi(detail, 0), 1080); // at the built-in rate
    EXPECT_EQ(detail.stats()->tiles().value("averageSale").toLongLong(), 1080);

    detail.header()->setCurrencySelection("EUR");
    AppDetailFixture::settle();
    EXPECT_EQ(detail.currency(), "EUR");
    EXPECT_EQ(kpi(detail, 0), 1000);
    EXPECT_EQ(detail.stats()->tiles().value("averageSale").toLongLong(), 1000);
    EXPECT_EQ(detail.header()->currencySelection(), "EUR");
}

TEST(AppDetailModel, AutomaticCurrencyCountsLiveRevenueOfEveryDate) {
    struct Sale {
        qint64 minor;
        const char* currency;
        SaleKind kind;
        int ageInMonths;
    };
    struct Case {
        const char* name;
        std::optional<QString> stored;
        std::vector<Sale> sales;
        // Empty when none of the sales may decide the currency.
        std::optional<QString> expected;
        const char* label;
    };
    // In the first case "EUR" and "eur" count as one currency: three sales each for EUR and USD,
    // so the sums decide, 1500 against 300. In the second nothing qualifies, as a refund, a zero
    // amount and a trial start are not revenue. In the third a sale 30 months old still decides,
    // though the screen itself no longer shows it.
    const Case cases[] = {
        {"equal counts: the larger sum",
         std::nullopt,
         {{500, "EUR", SaleKind::purchase, 0},
          {500, "eur", SaleKind::renewal, 0},
          {500, "EUR", SaleKind::purchase, 0},
          {100, "USD", SaleKind::purchase, 0},
          {100, "USD", SaleKind::purchase, 0},
          {100, "USD", SaleKind::purchase, 0}},
         "EUR",
         "Auto · EUR"},
        {"refunds only keep the code",
         std::nullopt,
         {{-500, "EUR", SaleKind::refund, 0},
          {0, "GBP", SaleKind::purchase, 0},
          {900, "GBP", SaleKind::trialStarted, 0}},
         std::nullopt,
         "Auto · waiting for first sale"},
        {"older than the screen's window",
         QStringLiteral("USD"),
         {{700, "JPY", SaleKind::purchase, 30}},
         "JPY",
         "Auto · JPY"},
    };
    for (const Case& c : cases) {
        AppDetailFixture fixture;
        const TrackedApp app = fixture.addApp("Kite", c.stored);
        for (const Sale& sale : c.sales)
            fixture.addSale(app, sale.minor, sale.currency,
                            QDateTime::currentDateTimeUtc().addMonths(-sale.ageInMonths), sale.kind);
        OpenScreen screen(fixture, app);
        AppHeaderModel& header = *screen.detail.header();
        // Fixing GBP first makes the return to "auto" a real change and leaves a known code
        // behind, whatever the case stored at the start.
        header.setCurrencySelection("GBP");
        header.setCurrencySelection("auto");
        AppDetailFixture::settle();
        const TrackedApp stored = *fixture.context().app(app.id);
        EXPECT_FALSE(stored.currencyIsManual) << c.name;
        // Finding none keeps the code stored before (the fixed one set just above).
        EXPECT_EQ(stored.currencyCode, c.expected ? c.expected : std::optional<QString>("GBP")) << c.name;
        EXPECT_EQ(header.currencySelection(), "auto") << c.name;
        // The waiting label belongs to an app with no code at all, so the GBP kept above has to be
        // cleared before the label is compared.
        if (!c.expected) {
            TrackedApp cleared = stored;
            cleared.currencyCode.reset();
            fixture.context().update(cleared);
            AppDetailFixture::settle();
        }
        EXPECT_EQ(header.automaticOption().value("label").toString(), QString::fromUtf8(c.label)) << c.name;
    }
}

TEST(AppDetailModel, CurrencyPickerLabels) {
    AppDetailFixture fixture;
    TrackedApp app = fixture.addApp("Kite", std::nullopt);
    // The flag is set with no code beside it. The automatic option then reads "Auto-detect", where
    // an app with the flag clear and no code reads "Auto · waiting for first sale".
    app.currencyIsManual = true;
    fixture.context().update(app);
    OpenScreen screen(fixture, app);
    AppHeaderModel& header = *screen.detail.header();
    // Manual without a code reads as automatic.
    EXPECT_EQ(header.currencySelection(), "auto");
    EXPECT_EQ(header.automaticOption().value("label"), "Auto-detect");
    const QVariantList options = header.currencyOptions();
    // Asserted, not expected, because the lines below index into the list.
    ASSERT_EQ(options.size(), 19);
    EXPECT_EQ(options[0].toMap().value("label"), "USD · US Dollar");
    EXPECT_EQ(options[3].toMap().value("label"), "RON · Romanian Leu");
    // A code outside the offer cannot be fixed.
    header.setCurrencySelection("XYZ");
    AppDetailFixture::settle();
    EXPECT_FALSE(fixture.context().app(app.id)->currencyCode);
}

// The core refreshes the automatic currency between two keystrokes; the second keystroke keeps it.
TEST(AppDetailModel, HeaderEditsKeepWhatChangedMeanwhile) {
    AppDetailFixture fixture;
    const TrackedApp app = fixture.addApp("Kite", std::nullopt);
    fixture.addSale(app, 500, "EUR");
    OpenScreen screen(fixture, app);
    AppHeaderModel& header = *screen.detail.header();
    header.setName("K");
    // Read back from the store, so this copy already has the name "K" and the refresh does not
    // undo the first keystroke.
    TrackedApp core = *fixture.context().app(app.id);
    refreshAppCurrency(fixture.context(), core, QDateTime::currentDateTimeUtc());
    ASSERT_EQ(fixture.context().app(app.id)->currencyCode, "EUR");
    // The screen still holds the app without a currency here. Writing that whole copy back would
    // erase EUR, so an edit may change only its own field; settling before this line would hide
    // such a loss.
    header.setName("Ki"); // before the screen has read the refresh
    header.setPlatform("android");
    header.setColorHex("#FF9F0A");
    header.setPlatform("Amiga"); // no such platform: ignored
    AppDetailFixture::settle();
    const TrackedApp stored = *fixture.context().app(app.id);
    EXPECT_EQ(stored.name, "Ki");
    EXPECT_EQ(stored.currencyCode, "EUR");
    EXPECT_EQ(stored.platformRaw, "android");
    EXPECT_EQ(stored.colorHex, "#FF9F0A");
    EXPECT_EQ(screen.detail.name(), "Ki");
    EXPECT_EQ(screen.detail.currency(), "EUR");

    // The alpha of 0.3 is dropped and 0.5 becomes 128, hex 80, which gives #FF8000. The store is
    // read without settling, as the header writes within the call.
    header.setCustomColor(QColor::fromRgbF(1, 0.5, 0, 0.3));
    EXPECT_EQ(fixture.context().app(app.id)->colorHex, "#FF8000");
    // An empty name is stored as typed.
    header.setName("");
    EXPECT_EQ(fixture.context().app(app.id)->name, "");
}

TEST(AppDetailModel, StatsPeriodIsSharedAndUnreadableTextIsThirtyDays) {
    AppDetailFixture fixture;
    fixture.defaults.set(AppStatsModel::periodKey, QStringLiteral("fortnight"));
    const TrackedApp app = fixture.addApp("Kite");
    // Twenty days old: inside the 30 days that the unreadable text falls back to, outside the 7
    // chosen later, so the count goes from 1 to 0.
    fixture.addSale(app, 100, "USD", QDateTime::currentDateTimeUtc().addDays(-20));
    OpenScreen first(fixture, app);
    OpenScreen second(fixture, app);
    EXPECT_EQ(first.detail.stats()->period(), "last30");
    EXPECT_EQ(first.detail.stats()->tiles().value("sales").toInt(), 1);
    QSignalSpy figures(&first.detail, &AppDetailModel::figuresChanged);
    // Set on the first screen only. The second follows through the defaults both share, and does
    // so before the call returns.
    first.detail.stats()->setPeriod("last7");
    EXPECT_EQ(fixture.defaults.string(AppStatsModel::periodKey), "last7");
    EXPECT_EQ(second.detail.stats()->period(), "last7");
    EXPECT_EQ(second.detail.stats()->tiles().value("sales").toInt(), 0);
    EXPECT_EQ(figures.size(), 0); // the period rebuilds the statistics alone
    // Not a known period, so the stored "last7" stays.
    first.detail.stats()->setPeriod("weekly");
    EXPECT_EQ(fixture.defaults.string(AppStatsModel::periodKey), "last7");
}

namespace {

// Every figure the screen shows.
QVariantMap shown(const AppDetailModel& detail) {
    // Nested lists and maps compare by value, so one equality covers the whole screen. A figure
    // missing from this map is not compared; the app's name and the source rows are not in it.
    return {{"exists", detail.exists()},
            {"hasSales", detail.hasSales()},
            {"currency", detail.currency()},
            {"kpis", detail.kpis()},
            {"chartPoints", detail.chartPoints()},
            {"chartSeries", detail.chartSeries()},
            {"tiles", detail.stats()->tiles()},
            {"products", detail.stats()->products()},
            {"subscriptions", detail.stats()->subscriptions()},
            {"countries", detail.stats()->countries()}};
}

} // namespace

// The open screen, which takes each batch in after the revision that follows it, shows what a screen
// opened afterwards reads from scratch.
TEST(AppDetailModel, AfterEachBatchTheOpenScreenShowsAFullRebuild) {
    AppDetailFixture fixture;
    const TrackedApp app = fixture.addApp("Kite");
    fixture.addSource(app, ProviderKind::stripe);
    fixture.addSale(app, 900, "USD", QDateTime::currentDateTimeUtc().addDays(-3));
    OpenScreen open(fixture, app);

    struct Batch {
        const char* name;
        std::function<void()> store;
    };
    // The batches build on each other: the refund joins the sales before it, and the deletion
    // comes last because it removes the app the others need. The renewal comes from Paddle, for
    // which the app has no source.
    const Batch batches[] = {
        {"new sales",
         [&] {
             fixture.addSale(app, 1200, "EUR", QDateTime::currentDateTimeUtc().addSecs(-120),
                             SaleKind::renewal, ProviderKind::paddle);
             fixture.addSale(app, 500);
         }},
        {"refunds",
         [&] {
             fixture.addSale(app, -500, "USD", QDateTime::currentDateTimeUtc().addSecs(-30),
                             SaleKind::refund);
         }},
        {"a deleted app", [&] { fixture.context().removeApp(app.id); }},
    };
    for (const Batch& batch : batches) {
        batch.store();
        // This also settles, so the open screen has caught up before the fresh one is built from
        // the same store.
        fixture.bumpRevision();
        OpenScreen rebuilt(fixture, app);
        EXPECT_EQ(shown(open.detail), shown(rebuilt.detail)) << batch.name;
    }
    // Equality alone would also hold if both screens went on showing the deleted app.
    EXPECT_FALSE(open.detail.exists());
    EXPECT_FALSE(open.detail.hasSales());
}
