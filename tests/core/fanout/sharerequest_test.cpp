/*
 * Checks what can be shared and what a daily recap contains. A ShareRequest offers templates
 * according to the parts that are set, each milestone kind maps to a symbol name, and
 * makeRecapShare() turns a WidgetSnapshot into totals and a top app.
 */
#include "core/fanout/sharerequest.h"

#include "shared/widget/widgetsnapshot.h"

#include <gtest/gtest.h>

namespace {

WidgetSnapshot::AppEntry entry(const QString& name, qint64 todayMinor) {
    WidgetSnapshot::AppEntry app;
    app.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    app.name = name;
    app.colorHex = "#30D158";
    app.currency = "USD";
    app.todayMinor = todayMinor;
    // Not a real image: the name's bytes stand in for one, so a test can tell which app an icon
    // was taken from.
    app.iconPNG = name.toUtf8();
    return app;
}

} // namespace

TEST(ShareRequest, TemplatesFollowTheDataAndEndWithTheRecap) {
    ShareRequest request;
    EXPECT_EQ(request.availableTemplates(), QList<ShareTemplate>({ShareTemplate::recap}));
    request.sale = SaleShare{};
    EXPECT_EQ(request.availableTemplates(),
              QList<ShareTemplate>({ShareTemplate::sale, ShareTemplate::recap}));
    request.milestone = MilestoneShare{};
    EXPECT_EQ(request.availableTemplates(),
              QList<ShareTemplate>({ShareTemplate::sale, ShareTemplate::milestone, ShareTemplate::recap}));
    // Taking the sale away removes its template and leaves the order of the others as it was.
    request.sale.reset();
    EXPECT_EQ(request.availableTemplates(),
              QList<ShareTemplate>({ShareTemplate::milestone, ShareTemplate::recap}));
}

TEST(ShareRequest, EachMilestoneKindHasItsSymbol) {
    EXPECT_EQ(milestoneSymbol({Milestone::RecordDay{Money{100, "USD"}}}), "trophy.fill");
    EXPECT_EQ(milestoneSymbol({Milestone::AllTimeTotal{Money{100000, "USD"}}}), "flag.checkered");
    EXPECT_EQ(milestoneSymbol({Milestone::Goal{"Rent"}}), "flag.pattern.checkered.2.crossed");
    EXPECT_EQ(milestoneSymbol({Milestone::FirstSaleOfDay{}}), "sunrise.fill");
}

TEST(RecapShare, TopAppIsTheFirstOfTheLargestPositiveTotals) {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'790'000'000, Qt::UTC);
    struct Case {
        const char* name;
        QList<WidgetSnapshot::AppEntry> apps;
        std::optional<QString> top;
    };
    // An app needs a total above zero to be the top one, so 0 and -500 give none. At 700 against
    // 700 the earlier entry stays ahead.
    const Case cases[] = {
        {"no sale today", {entry("Idle", 0)}, std::nullopt},
        {"only refunds", {entry("Refunded", -500)}, std::nullopt},
        {"largest wins", {entry("Small", 100), entry("Large", 900), entry("Middle", 500)}, QString("Large")},
        {"first of equals", {entry("First", 700), entry("Second", 700)}, QString("First")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WidgetSnapshot snapshot = WidgetSnapshot::empty();
        // Given in lower case on purpose; the recap's total has to carry "EUR".
        snapshot.baseCurrency = "eur";
        // The recap takes its total and count from these fields and doesn't add up the apps, whose
        // sums differ from 4200 in these cases.
        snapshot.todayTotalMinor = 4200;
        snapshot.todaySalesCount = 3;
        snapshot.apps = c.apps;
        const RecapShare recap = makeRecapShare(snapshot, now);
        EXPECT_EQ(recap.date, now);
        EXPECT_EQ(recap.total, (Money{4200, "EUR"}));
        EXPECT_EQ(recap.salesCount, 3);
        EXPECT_EQ(recap.topAppName, c.top);
        EXPECT_EQ(recap.topAppIcon.has_value(), c.top.has_value());
        if (c.top)
            EXPECT_EQ(recap.topAppIcon, c.top->toUtf8());
        // The recap's hours have to match those of the widget's display model for the same
        // snapshot.
        EXPECT_EQ(recap.hourly, WidgetDisplayModel(snapshot, std::nullopt).hourly);
    }
}
