/*
 * Checks the arithmetic behind small charts without drawing them: the range a sparkline spans, a
 * smooth curve through given points, and the per-app points of a revenue chart. The ranges come
 * from a table of inputs and results, and the curve is judged by bounds on its control points. The
 * revenue cases build bars from plain local structs and compare the points that come back.
 */
#include "design/monotonecurve.h"
#include "design/qstringprinter.h"
#include "design/sparklinedomain.h"
#include "shared/widget/minirevenuechart.h"

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>

TEST(SparklineDomain, Cases) {
    struct Case {
        const char* name;
        QList<qint64> values;
        QList<qint64> comparison;
        int slotCount;
        SparklineDomain expected;
    };
    // With values 5 and 10 and no comparison the floor lies 15% of the spread below the smallest
    // value: 5 - 0.15 * 5 = 4.25. Likewise 1 to 4 gives 1 - 0.15 * 3 = 0.55. The last index is one
    // less than the larger of slot count and number of values, and at least 1.
    const Case cases[] = {
        {"nothing at all", {}, {}, 0, {1, 0, 1}},
        {"a period that has just begun", {5, 10}, {}, 30, {29, 4.25, 10}},
        {"with a comparison the floor is zero", {5, 10}, {3, 40}, 30, {29, 0, 40}},
        {"a comparison below one", {}, {0, 0}, 0, {1, 0, 1}},
        {"all equal values", {7, 7, 7}, {}, 0, {2, 0, 7}},
        {"negative values lie below the range", {-20, 10}, {0, 5}, 2, {1, 0, 10}},
        {"more values than slots", {1, 2, 3, 4}, {}, 2, {3, 0.55, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SparklineDomain domain = sparklineDomain(c.values, c.comparison, c.slotCount);
        EXPECT_EQ(domain.lastIndex, c.expected.lastIndex);
        EXPECT_DOUBLE_EQ(domain.lower, c.expected.lower);
        EXPECT_DOUBLE_EQ(domain.upper, c.expected.upper);
    }
}

TEST(MonotoneCurve, NeverOvershootsItsSegments) {
    const QList<QList<QPointF>> shapes = {
        {{0, 0}, {1, 0}, {2, 10}, {3, 10}, {4, 0}},
        {{0, 5}, {1, 100}, {2, 0}, {3, 0}, {4, 50}, {5, 51}},
        {{0, 0}, {0.2, 9}, {3, 10}, {3.1, 0}},
        {{0, 3}, {1, 7}},
    };
    for (const QList<QPointF>& points : shapes) {
        const QList<CubicSegment> segments = monotoneSegments(points);
        ASSERT_EQ(segments.size(), points.size() - 1);
        for (const CubicSegment& s : segments) {
            // A Bézier curve lies within its control points, so bounded controls mean a bounded curve.
            const double lo = std::min(s.start.y(), s.end.y());
            const double hi = std::max(s.start.y(), s.end.y());
            for (const QPointF& control : {s.control1, s.control2}) {
                EXPECT_GE(control.y(), lo - 1e-9);
                EXPECT_LE(control.y(), hi + 1e-9);
                EXPECT_GE(control.x(), s.start.x());
                EXPECT_LE(control.x(), s.end.x());
            }
        }
    }
    // One point has no segment to draw, yet the path still moves to it.
    EXPECT_TRUE(monotoneSegments({{1, 1}}).isEmpty());
    EXPECT_EQ(monotonePath({{1, 1}}).currentPosition(), QPointF(1, 1));
}

namespace {

struct TestSegment {
    QString id;
    QString colorHex;
    qint64 amountMinor = 0;
};

// The chart's points function accepts a list of this local type, so it works on the member names
// rather than on a fixed bar class.
struct TestBar {
    QDateTime start;
    QList<TestSegment> segments;
};

// UTC keeps the hours clear of the machine's time zone. The hour must lie in 0 to 23 for QTime to
// be valid.
QDateTime hour(int h) {
    return QDateTime(QDate(2026, 12, 18), QTime(h, 0), Qt::UTC);
}

} // namespace

TEST(MiniRevenueChartPoints, LargestAppFirstWithAPointInEveryBar) {
    const QList<TestBar> bars = {
        {hour(9), {{"small", "#FF453A", 300}, {"big", "#0A84FF", 500}}},
        {hour(10), {}},
        {hour(11), {{"big", "#0A84FF", 900}, {"small", "#FF453A", -200}}},
        {hour(12), {{"refunds", "#30D158", -500}, {"zero", "#FFD60A", 0}}},
    };
    const QList<MiniRevenueChart::Point> points = MiniRevenueChart::points(bars);
    // big totals 500 + 900 = 1400 and so comes before small, though small is listed first in the
    // first bar. Hours an app lacks are filled with 0, small's -200 also becomes 0, and refunds
    // and zero get no points, as neither has a positive amount.
    const QList<MiniRevenueChart::Point> expected = {
        {"big", "#0A84FF", hour(9), 500},   {"big", "#0A84FF", hour(10), 0},
        {"big", "#0A84FF", hour(11), 900},  {"big", "#0A84FF", hour(12), 0},
        {"small", "#FF453A", hour(9), 300}, {"small", "#FF453A", hour(10), 0},
        {"small", "#FF453A", hour(11), 0},  {"small", "#FF453A", hour(12), 0},
    };
    EXPECT_EQ(points, expected);
}

TEST(MiniRevenueChartPoints, TotalsPastSixtyFourBitsStillRankTheApps) {
    // The totals are 2^64 - 2 and 2^64 - 3, beyond qint64. With two bars per app, points 0 and 1
    // belong to huge and points 2 and 3 to large.
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    const QList<TestBar> bars = {
        {hour(9), {{"huge", "#0A84FF", top}, {"large", "#FF453A", top}}},
        {hour(10), {{"huge", "#0A84FF", top}, {"large", "#FF453A", top - 1}}},
    };
    const QList<MiniRevenueChart::Point> points = MiniRevenueChart::points(bars);
    ASSERT_EQ(points.size(), 4);
    EXPECT_EQ(points[0].app, QStringLiteral("huge"));
    EXPECT_EQ(points[2].app, QStringLiteral("large"));
    EXPECT_DOUBLE_EQ(points[1].value, double(top));
}

TEST(MiniRevenueChartPoints, EmptyInputs) {
    EXPECT_TRUE(MiniRevenueChart::points(QList<TestBar>{}).isEmpty());
    EXPECT_TRUE(MiniRevenueChart::points(QList<TestBar>{{hour(1), {}}, {hour(2), {}}}).isEmpty());
}

TEST(MiniRevenueChartPoints, IdentityAndLabel) {
    const MiniRevenueChart::Point whole{"app", "#000000", QDateTime::fromSecsSinceEpoch(1734480000, Qt::UTC),
                                        1};
    // The identity joins the app and the bar's start in seconds: a whole second ends in .0 and a
    // quarter second in .25.
    EXPECT_EQ(whole.id(), QStringLiteral("app|1734480000.0"));
    const MiniRevenueChart::Point fraction{"app", "#000000",
                                           QDateTime::fromMSecsSinceEpoch(1734480000250, Qt::UTC), 1};
    EXPECT_EQ(fraction.id(), QStringLiteral("app|1734480000.25"));
    EXPECT_EQ(MiniRevenueChart::accessibilityLabel(MiniRevenueChart::Unit::hour),
              QStringLiteral("Revenue over the last 24 hours"));
    EXPECT_EQ(MiniRevenueChart::accessibilityLabel(MiniRevenueChart::Unit::day),
              QStringLiteral("Revenue over the last 7 days"));
}
