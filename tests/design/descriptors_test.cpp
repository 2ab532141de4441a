/*
 * Charts are checked through the descriptions built from their data: a summary sentence, axes with
 * bounds, and series of points. The revenue tests feed lines of dated points, and the share test
 * feeds amounts per provider that become fractions of their total. Much of the attention is on
 * degenerate input, such as no points, one instant or a zero total, where a range or a division
 * would otherwise collapse. Privacy is checked on the summary, the axis values and the full
 * accessible text, since each could reveal an amount.
 */
#include "design/providersharedescriptor.h"
#include "design/qstringprinter.h"
#include "design/revenuechartdescriptor.h"

#include <gtest/gtest.h>

namespace {

using Line = RevenueChartDescriptor::Line;

const QDateTime day1(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC);

// The values fall on consecutive days from day1, so the second of {10, 20} lies one day after the
// first.
Line line(const char* name, QList<double> values) {
    Line result{QString::fromLatin1(name), {}};
    for (qsizetype i = 0; i < values.size(); ++i)
        result.points.append({day1.addDays(i), values[i]});
    return result;
}

// An axis is a variant; std::get throws if it holds another kind, which fails the calling test.
const ChartDescriptor::NumericAxis& numeric(const ChartDescriptor::Axis& axis) {
    return std::get<ChartDescriptor::NumericAxis>(axis);
}

} // namespace

TEST(RevenueSummary, Sentences) {
    struct Case {
        const char* name;
        QList<Line> lines;
        bool privacy;
        const char* expected;
    };
    // A line is ranked by the sum of its points. In the tie, B has 10 + 20 = 30 and C has 30, so
    // the earlier one wins. The single line sums to 1234.5, which rounds half-even to 1,234. Lines
    // without points still count towards the number of apps.
    const Case cases[] = {
        {"no lines", {}, false, "No revenue in this range."},
        {"nothing above zero", {line("A", {0, -3})}, false, "No revenue in this range."},
        {"one line, whole amount as the locale rounds it",
         {line("A", {1000, 234.5})},
         false,
         "$1,234 in this range."},
        {"equal sums keep their order",
         {line("A", {10}), line("B", {10, 20}), line("C", {30})},
         false,
         "B earned the most, $30, of 3 apps."},
        {"the count includes zero lines",
         {line("A", {5}), line("B", {})},
         false,
         "A earned the most, $5, of 2 apps."},
        {"privacy names no amount",
         {line("A", {5}), line("B", {7})},
         true,
         "2 apps. Amounts are hidden in privacy mode."},
        {"privacy with one line", {line("A", {5})}, true, "1 apps. Amounts are hidden in privacy mode."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(revenueSummary("USD", c.lines, c.privacy), QString::fromUtf8(c.expected));
    }
}

TEST(RevenueChartDescriptor, AxesSpanAtLeastOneSecondAndOneUnit) {
    const QDateTime now(QDate(2026, 12, 18), QTime(9, 0), Qt::UTC);
    // Without points the time axis starts at the given moment and is one second long, and the
    // amount axis reaches 1, so neither range is empty.
    const ChartDescriptor empty =
        RevenueChartDescriptor{"Revenue", "USD", {}, false}.makeChartDescriptor(now);
    EXPECT_EQ(numeric(empty.xAxis).title, QStringLiteral("Time"));
    EXPECT_DOUBLE_EQ(numeric(empty.xAxis).lowerBound, double(now.toSecsSinceEpoch()));
    EXPECT_DOUBLE_EQ(numeric(empty.xAxis).upperBound, double(now.toSecsSinceEpoch() + 1));
    EXPECT_DOUBLE_EQ(numeric(empty.yAxis).upperBound, 1);
    EXPECT_EQ(empty.summary, QStringLiteral("No revenue in this range."));

    // Both points share one instant, so the time range would have no width and is stretched to one
    // second. The amount axis needs no such help: its top is the larger value, 9.
    const Line sameDay{"A", {{day1, 4}, {day1, 9}}};
    const ChartDescriptor single =
        RevenueChartDescriptor{"Revenue", "USD", {sameDay}, false}.makeChartDescriptor(now);
    EXPECT_DOUBLE_EQ(numeric(single.xAxis).upperBound - numeric(single.xAxis).lowerBound, 1);
    EXPECT_DOUBLE_EQ(numeric(single.yAxis).upperBound, 9);
    ASSERT_EQ(single.series.size(), 1);
    EXPECT_TRUE(single.series[0].continuous);
    EXPECT_EQ(numeric(single.yAxis).describe(9), QStringLiteral("$9"));
    // A spoken axis value keeps its fraction, unlike the amounts in the summary.
    EXPECT_EQ(numeric(single.yAxis).describe(9.5), QStringLiteral("$9.5"));

    const ChartDescriptor hidden =
        RevenueChartDescriptor{"Revenue", "USD", {sameDay}, true}.makeChartDescriptor(now);
    EXPECT_EQ(numeric(hidden.yAxis).describe(9), QStringLiteral("hidden"));
    // Looking for the currency sign in the whole text catches an amount leaking from any part of
    // it.
    EXPECT_FALSE(hidden.accessibleText().contains(u'$'));
}

TEST(ProviderShareDescriptor, SharesOfTheTotal) {
    // The total is 3 + 1 = 4, so the shares are 3 / 4 = 0.75 and 1 / 4 = 0.25, in the order given.
    const ChartDescriptor shares =
        ProviderShareDescriptor{{{"Stripe", 3}, {"Paddle", 1}}}.makeChartDescriptor();
    EXPECT_EQ(shares.title, QStringLiteral("Revenue share by provider"));
    EXPECT_FALSE(shares.summary.has_value());
    EXPECT_EQ(std::get<ChartDescriptor::CategoryAxis>(shares.xAxis).categories,
              (QStringList{"Stripe", "Paddle"}));
    ASSERT_EQ(shares.series.size(), 1);
    EXPECT_FALSE(shares.series[0].continuous);
    EXPECT_DOUBLE_EQ(shares.series[0].points[0].y, 0.75);
    EXPECT_EQ(shares.accessibleText(),
              QStringLiteral("Revenue share by provider. Provider: Stripe, Paddle; Share of "
                             "revenue from 0% to 100%. Share: Stripe 75%, Paddle 25%."));

    // With a total of zero a plain division would give NaN, which equals nothing, so these checks
    // also prove that the shares fall back to 0.
    const ChartDescriptor zeros =
        ProviderShareDescriptor{{{"Stripe", 0}, {"Paddle", 0}}}.makeChartDescriptor();
    EXPECT_DOUBLE_EQ(zeros.series[0].points[0].y, 0);
    EXPECT_DOUBLE_EQ(zeros.series[0].points[1].y, 0);
}
