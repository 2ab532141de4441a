/*
 * Checks the functions that turn an app's AppStats into what its statistics show: tiles, product
 * lines, subscription figures and the widths of bar pieces. The view tests fill the figures by
 * hand and compare plain results, without a window or a store. The last test goes the longer way,
 * from sale points through AppStatsModel to the finished texts, under three locales. Amounts are
 * whole minor units, so 1000 stands for 10.00.
 */
#include "appdetail/appstatsview.h"

#include "appdetail/appstatsmodel.h"
#include "design/localetext.h"
#include "model/eventpoint.h"
#include "support/currentlocale.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// Rows are named P0, P1 and so on in the order given, with one unit sold apiece. Nothing is sorted
// here, so callers pass the totals from largest to smallest.
std::vector<AppStats::ProductRow> products(std::initializer_list<qint64> totals) {
    std::vector<AppStats::ProductRow> rows;
    int index = 0;
    for (qint64 total : totals)
        rows.push_back({QStringLiteral("P%1").arg(index++), 1, total});
    return rows;
}

// A sale of the product "Pro" a minute before `now`.
EventPoint sale(const QDateTime& now, SaleKind kind, qint64 amount) {
    EventPoint point;
    point.date = now.addSecs(-60);
    point.kind = kind;
    point.amount = amount;
    point.product = QStringLiteral("Pro");
    return point;
}

} // namespace

TEST(AppStatsView, TilesAverageWithRefundsAddedBack) {
    struct Case {
        const char* name;
        AppStats stats;
        StatTiles expected;
    };
    // Revenue is net of refunds: three sales of 1000 less a refund of 1000 leave 2000. Adding the
    // refund back gives 3000, and 3000 / 3 is the expected average of 1000.
    AppStats threeAndRefund;
    threeAndRefund.sales = 3;
    threeAndRefund.revenue = 2000;
    threeAndRefund.refunds = 1;
    threeAndRefund.refundedAmount = 1000;
    AppStats uneven;
    uneven.sales = 3;
    uneven.revenue = 10000;
    // With no sale there is nothing to divide by, so the average stays empty while the refund
    // still shows as -700.
    AppStats refundOnly;
    refundOnly.refunds = 1;
    refundOnly.refundedAmount = 700;
    refundOnly.revenue = -700;
    const Case cases[] = {
        {"three sales of 10.00 and a refund", threeAndRefund, {3, 1000, 1, -1000, 0}},
        {"truncated towards zero", uneven, {3, 3333, 0, std::nullopt, 0}},
        {"a refund without a sale", refundOnly, {0, std::nullopt, 1, -700, 0}},
        {"nothing", AppStats{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statTiles(c.stats), c.expected) << c.name;
}

TEST(AppStatsView, ProductsListFiveAndKeepTheRestAsARemainder) {
    const ProductsView five = productsView(products({500, 400, 300, 200, 100}), 5);
    ASSERT_EQ(five.lines.size(), 5u);
    EXPECT_EQ(five.moreCount, 0);
    EXPECT_EQ(five.other, 0);
    EXPECT_EQ(five.denominator, 1500);
    std::vector<double> opacities;
    for (const ProductLineView& line : five.lines)
        opacities.push_back(line.opacity);
    // The fade goes by position, not by amount: the second line gets 0.5 although its total is
    // four fifths of the first.
    EXPECT_EQ(opacities, (std::vector<double>{1.0, 0.5, 0.32, 0.22, 0.15}));

    // The five listed lines add up to 1500. Of the two left over, 60 counts and -80 does not, so
    // the denominator is 1560, yet both rows count in moreCount.
    const ProductsView seven = productsView(products({500, 400, 300, 200, 100, 60, -80}), 5);
    EXPECT_EQ(seven.lines.size(), 5u);
    EXPECT_EQ(seven.productCount, 7);
    EXPECT_EQ(seven.moreCount, 2);
    EXPECT_EQ(seven.other, 60); // a negative total adds nothing
    EXPECT_EQ(seven.denominator, 1560);

    const ProductsView sevenAtZero = productsView(products({500, 400, 300, 200, 100, 0, -80}), 5);
    EXPECT_EQ(sevenAtZero.other, 0); // no remainder piece

    const ProductsView one = productsView(products({999}), 5);
    EXPECT_DOUBLE_EQ(one.lines[0].share, 1.0);
    EXPECT_DOUBLE_EQ(barPieceWidth(999, 300, one.denominator), 298);
}

TEST(AppStatsView, ProductsAtOrBelowZeroShareNothing) {
    std::vector<AppStats::ProductRow> rows{{"Refunded", 0, -500}, {"Even", 2, 0}};
    const ProductsView view = productsView(rows, 5);
    // No total is positive here; a denominator of 1 keeps shares and widths defined.
    EXPECT_EQ(view.denominator, 1);
    for (const ProductLineView& line : view.lines) {
        EXPECT_DOUBLE_EQ(line.share, 0) << line.name.toStdString();
        EXPECT_DOUBLE_EQ(barPieceWidth(line.total, 300, view.denominator), 2);
    }
    EXPECT_FALSE(view.lines[0].average); // no unit sold
    EXPECT_EQ(view.lines[1].average, 0);
}

TEST(AppStatsView, SubscriptionsNetNewAndTrialRate) {
    struct Case {
        const char* name;
        int started, converted, subscriptions, cancellations, renewals;
        int activity, netNew;
        bool showsTrials;
        std::optional<double> rate;
        const char* netNewText;
    };
    // Activity adds up the five inputs. Net new is subscriptions plus converted trials less
    // cancellations, and renewals leave it alone. The rate is converted over started, capped at 1
    // as for two conversions of one start, and empty when no trial started.
    const Case cases[] = {
        {"nothing", 0, 0, 0, 0, 0, 0, 0, false, std::nullopt, "0"},
        {"two new, one cancelled", 0, 0, 2, 1, 0, 3, 1, false, std::nullopt, "+1"},
        {"one new, one cancelled", 0, 0, 1, 1, 0, 2, 0, false, std::nullopt, "0"},
        {"renewals only", 0, 0, 0, 0, 4, 4, 0, false, std::nullopt, "0"},
        {"three trials, one converted", 3, 1, 0, 0, 0, 4, 1, true, 1.0 / 3, "+1"},
        {"more conversions than starts", 1, 2, 0, 0, 0, 3, 2, true, 1.0, "+2"},
        {"a conversion without a start", 0, 1, 0, 0, 0, 1, 1, true, std::nullopt, "+1"},
        {"more cancelled", 0, 0, 0, 3, 0, 3, -3, false, std::nullopt, "-3"},
    };
    for (const Case& c : cases) {
        AppStats stats;
        stats.trialsStarted = c.started;
        stats.trialsConverted = c.converted;
        stats.newSubscriptions = c.subscriptions;
        stats.cancellations = c.cancellations;
        stats.renewals = c.renewals;
        const SubscriptionsView view = subscriptionsView(stats);
        EXPECT_EQ(view.activity, c.activity) << c.name;
        EXPECT_EQ(view.netNew, c.netNew) << c.name;
        EXPECT_EQ(view.showsTrials, c.showsTrials) << c.name;
        EXPECT_EQ(view.trialRate, c.rate) << c.name;
        EXPECT_EQ(signedIntegerText(view.netNew), QString::fromUtf8(c.netNewText)) << c.name;
    }
    EXPECT_EQ(percentText(1.0 / 3, 0, false), "33%");
}

TEST(AppStatsView, PlansByTotalKeepingTheirOrderOnTies) {
    using Analytics::BillingPeriod;
    AppStats stats;
    // 900 goes first; the two totals of 500 keep the order they were given in, monthly before
    // yearly, so the sort must be stable.
    stats.plans = {
        {BillingPeriod::monthly, 2, 500}, {BillingPeriod::yearly, 1, 500}, {BillingPeriod::weekly, 9, 900}};
    const SubscriptionsView view = subscriptionsView(stats);
    ASSERT_EQ(view.plans.size(), 3u);
    EXPECT_EQ(view.plans[0].period, BillingPeriod::weekly);
    EXPECT_EQ(view.plans[1].period, BillingPeriod::monthly);
    EXPECT_EQ(view.plans[2].period, BillingPeriod::yearly);
    EXPECT_EQ(view.planDenominator, 1900);
    EXPECT_DOUBLE_EQ(view.plans[2].opacity, 0.32);

    stats.plans = {{BillingPeriod::yearly, 1, 1200}};
    const SubscriptionsView single = subscriptionsView(stats);
    EXPECT_DOUBLE_EQ(single.plans[0].share, 1.0);
    EXPECT_DOUBLE_EQ(barPieceWidth(1200, 200, single.planDenominator), 198);
}

// Counts are written without grouping separators, in every locale; amounts keep the money formatter's.
TEST(AppStatsCounts, HaveNoGroupingSeparators) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<EventPoint> points;
    // Both counts lie above a thousand, where a grouping separator would appear.
    for (int i = 0; i < 1234; ++i)
        points.append(sale(now, SaleKind::purchase, 100));
    for (int i = 0; i < 1001; ++i)
        points.append(sale(now, SaleKind::trialStarted, 0));
    for (const char* locale : {"en_US", "de_DE", "fr_FR"}) {
        CurrentLocale current(locale);
        AppStatsModel model(nullptr);
        model.setPoints(points, now);
        // The points share one product, so the first line holds it. The 1001 trials do not count
        // as units sold, or the text would read 2235.
        const QVariantMap product = model.products().value("lines").toList().constFirst().toMap();
        EXPECT_EQ(product.value("soldText").toString(), "1234 sold") << locale;
        EXPECT_EQ(model.subscriptions().value("trialsText").toString(), "0 of 1001 trials converted")
            << locale;
        EXPECT_EQ(countText(1234567), "1234567") << locale;
    }
    CurrentLocale english("en_US");
    EXPECT_EQ(integerText(1234), "1,234") << "other figures keep their grouping";
}
