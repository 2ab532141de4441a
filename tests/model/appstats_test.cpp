/*
 * Checks the statistics of an app over a period: sales, revenue, refunds, subscription counters
 * and the product, plan and country tables. Each test passes a list of event points with an
 * optional start to computeAppStats() and compares the result with sums that can be followed by
 * hand. Some points appear in one figure and not in another, and much of the data is there to pin
 * down those differences.
 */
#include "model/appstats.h"

#include "analyticsfixtures.h"

#include <gtest/gtest.h>

using namespace AnalyticsFixtures;

namespace {

const QDateTime start = utc("2025-06-01T00:00:00Z");

// A point 1 ms before the start leaves the result equal to a default AppStats, just like an empty
// list.
TEST(AppStats, EmptyPeriod) {
    EXPECT_EQ(computeAppStats({}, std::nullopt), AppStats());
    EXPECT_EQ(computeAppStats({sale(start.addMSecs(-1), 500)}, start), AppStats());
}

TEST(AppStats, CountersSumsAndPlans) {
    const QList<EventPoint> points = {
        point({start, 1'000, SaleKind::purchase, u"Lifetime"_qs, u"de"_qs}), // exactly at the start
        point({start, 500, SaleKind::subscriptionStarted, u"Pro Monthly"_qs, u"US"_qs}),
        point({start, 500, SaleKind::renewal, u" Pro Monthly\t"_qs, u"US"_qs}),
        point({start, 0, SaleKind::renewal, u"Pro Monthly"_qs}), // counts in renewals only
        point({start, 100, SaleKind::trialConverted, u"Pro Weekly"_qs, u"FR"_qs}),
        point({start, 0, SaleKind::trialStarted, u"Pro Weekly"_qs}),
        point({start, 0, SaleKind::cancellation, u"Pro Weekly"_qs}),
        point({start, -300, SaleKind::refund, u"Lifetime"_qs, u"DE"_qs}),
        point({start, -800, SaleKind::chargeback, u"Gone"_qs, u"GB"_qs}),
        point({start, 400, SaleKind::purchase, u"Pro Monthly"_qs, u"GB"_qs}), // purchases make no plan
        point({start, 7, SaleKind::other}),
        point({start.addMSecs(-1), 9'999, SaleKind::purchase, u"Lifetime"_qs}), // before the period
    };
    const AppStats stats = computeAppStats(points, start);
    // Only points with a positive amount count, and the kind matters too: two purchases, one
    // started subscription, one paid renewal and one converted trial. The renewal of 0 and the 7
    // of kind other are no sales.
    EXPECT_EQ(stats.sales, 5);
    // Every amount from the start onwards is included, refunds, chargebacks and kind other as
    // well, which makes 1'407.
    EXPECT_EQ(stats.revenue, 1'000 + 500 + 500 + 100 - 300 - 800 + 400 + 7);
    EXPECT_EQ(stats.refunds, 2);
    // Refund and chargeback are added up as a positive amount, 300 + 800.
    EXPECT_EQ(stats.refundedAmount, 1'100);
    EXPECT_EQ(stats.newSubscriptions, 1);
    EXPECT_EQ(stats.renewals, 2);
    EXPECT_EQ(stats.trialsStarted, 1);
    EXPECT_EQ(stats.trialsConverted, 1);
    EXPECT_EQ(stats.cancellations, 1);
    // Trimming joins the three paid Pro Monthly points, 500 + 500 + 400 = 1'400, and Lifetime
    // keeps 1'000 - 300 = 700 with one unit. The 7 of kind other gets no row.
    EXPECT_EQ(stats.products, (std::vector<AppStats::ProductRow>{
                                  {u"Pro Monthly"_qs, 3, 1'400},
                                  {u"Lifetime"_qs, 1, 700},
                                  {u"Pro Weekly"_qs, 1, 100},
                                  {u"Gone"_qs, 0, -800},
                              }));
    // Monthly before weekly although yearly is absent.
    EXPECT_EQ(stats.plans, (std::vector<AppStats::PlanRow>{{Analytics::BillingPeriod::monthly, 2, 1'000},
                                                           {Analytics::BillingPeriod::weekly, 1, 100}}));
    // Ranking is by net revenue with refunds deducted, so DE has 1'000 - 300 = 700 and GB, at 400
    // - 800 = -400, is left out.
    EXPECT_EQ(stats.countries,
              (std::vector<CountryTotal>{{u"US"_qs, 1'000, 2}, {u"DE"_qs, 700, 1}, {u"FR"_qs, 100, 1}}));
    // GB had a paid point, though its chargeback keeps it out of the ranking.
    EXPECT_EQ(stats.countryCount, 4);
}

// Names are trimmed of spaces and tabs but not line breaks, and compared with case in mind but
// regardless of how accents are encoded. Rows are ordered by total, then units, then name by code
// point.
TEST(AppStats, ProductNamesAndOrder) {
    const QList<EventPoint> points = {
        point({start, 100, SaleKind::purchase, u"\u00a0Pro\t"_qs}), // no-break space is trimmed
        point({start, 100, SaleKind::purchase, u"Pro"_qs}),
        point({start, 100, SaleKind::purchase, u"pro"_qs}),  // case differs: its own row
        point({start, 50, SaleKind::purchase, u"Pro\n"_qs}), // line breaks stay
        point({start, 30, SaleKind::purchase}),
        point({start, 30, SaleKind::purchase, u" \t "_qs}),
        point({start, 30, SaleKind::purchase, u"Other"_qs}),           // shares the unnamed row
        point({start, 60, SaleKind::purchase, u"\u00e9t\u00e9"_qs}),   // composed
        point({start, 60, SaleKind::purchase, u"e\u0301te\u0301"_qs}), // decomposed: the same product
        // Equal totals and units order by code point: U+FB01 sorts after U+1F600 by UTF-16 units only.
        point({start, 5, SaleKind::purchase, u"\U0001F600"_qs}),
        point({start, 5, SaleKind::purchase, u"\uFB01"_qs}),
        point({start, 5, SaleKind::purchase, u"Zed"_qs}),
        // Same total, more units first.
        point({start, 40, SaleKind::purchase, u"Two"_qs}),
        point({start, 40, SaleKind::purchase, u"Two"_qs}),
        point({start, -40, SaleKind::refund, u"Two"_qs}),
        point({start, 40, SaleKind::purchase, u"One"_qs}),
        // Sales and refunds that cancel out keep the row.
        point({start, 70, SaleKind::purchase, u"Even"_qs}),
        point({start, -70, SaleKind::refund, u"Even"_qs}),
    };
    std::vector<QString> names;
    std::vector<int> units;
    // With no start there is no lower limit, so each point in the list is used.
    for (const AppStats::ProductRow& row : computeAppStats(points, std::nullopt).products) {
        names.push_back(row.name);
        units.push_back(row.units);
    }
    // The totals behind this order are 200, 120, 100, 90, 50, 40, 40, three times 5, and 0. "Two"
    // comes before "One" at equal totals because it has two units, and "Even" stays last with 70 -
    // 70.
    const std::vector<QString> expected = {u"Pro"_qs,    u"\u00e9t\u00e9"_qs, u"pro"_qs, u"Other"_qs,
                                           u"Pro\n"_qs,  u"Two"_qs,           u"One"_qs, u"Zed"_qs,
                                           u"\uFB01"_qs, u"\U0001F600"_qs,    u"Even"_qs};
    EXPECT_EQ(names, expected);
    // The 3 belongs to "Other", shared by a missing name, a blank one and the literal word.
    // Refunds leave units alone, so "Two" keeps 2 and "Even" keeps 1.
    EXPECT_EQ(units, (std::vector<int>{2, 2, 1, 3, 1, 2, 1, 1, 1, 1, 1}));
}

TEST(AppStats, RevenueBalances) {
    const QList<EventPoint> points = {
        point({start, 900, SaleKind::renewal, u"Annual"_qs}), point({start, -200, SaleKind::refund}),
        point({start, 5, SaleKind::other}), point({start, 0, SaleKind::trialStarted}),
        point({start, 300, SaleKind::purchase})};
    const AppStats stats = computeAppStats(points, std::nullopt);
    // Worked out, 900 + 300 - 200 + 5 = 1'005, with the refund taken from the reported
    // refundedAmount so both figures must agree.
    EXPECT_EQ(stats.revenue, 900 + 300 - stats.refundedAmount + 5);
    EXPECT_EQ(stats.plans, (std::vector<AppStats::PlanRow>{{Analytics::BillingPeriod::yearly, 1, 900}}));
    // The unnamed purchase and refund meet in "Other" as 300 - 200 = 100. The rows add up to
    // 1'000, 5 less than the revenue, because kind other enters no product row.
    EXPECT_EQ(stats.products,
              (std::vector<AppStats::ProductRow>{{u"Annual"_qs, 1, 900}, {u"Other"_qs, 1, 100}}));
}

} // namespace
