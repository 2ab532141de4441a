#include "wizard/previewstackedchart.h"

#include <gtest/gtest.h>

namespace {

using Series = PreviewStackedChart::Series;

TEST(PreviewStackedChartPoints, MatchesTheReferenceValues) {
    const QList<Series> apps{{"Tally", "#FF0000"}, {"Tally", "#00FF00"}};
    const auto points = PreviewStackedChart::points(apps, "New");
    ASSERT_EQ(points.size(), 14 * 3);
    const double series0[] = {20, 35.8354, 50.7318, 63.98};
    for (int d = 0; d < 4; ++d)
        EXPECT_NEAR(points[d].value, series0[d], 5e-5) << "day " << d;
    EXPECT_NEAR(points[14].value, 54.7318, 5e-5);
    // Duplicate names stay two series; the highlighted one is last, shaped by its position.
    EXPECT_EQ(points[14].series, "Tally");
    EXPECT_EQ(points[28].series, "New");
    EXPECT_NEAR(points[28].value, 39.2744, 5e-5);
    EXPECT_EQ(points[28].id(), "New-0");
    EXPECT_EQ(points[41].id(), "New-13");
}

TEST(PreviewStackedChartPoints, AreTheSameEveryCallAndInRange) {
    for (int count : {0, 1, 5}) {
        QList<Series> apps(count, Series{"A", "#123456"});
        const auto first = PreviewStackedChart::points(apps, "B");
        const auto second = PreviewStackedChart::points(apps, "B");
        ASSERT_EQ(first.size(), 14 * (count + 1));
        for (qsizetype i = 0; i < first.size(); ++i) {
            EXPECT_EQ(first[i].value, second[i].value);
            EXPECT_EQ(first[i].day, i % 14);
            EXPECT_GE(first[i].value, 12);
            EXPECT_LE(first[i].value, 68);
        }
    }
}

TEST(PreviewStackedChart, LabelKeepsTheNameAsText) {
    PreviewStackedChart chart;
    chart.setHighlightName("<b>x</b>");
    EXPECT_EQ(chart.accessibilityLabel(), "Preview chart showing <b>x</b> among your apps");
}

} // namespace
