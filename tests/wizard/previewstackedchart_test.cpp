/*
 * Tests the preview chart as plain numbers and as pixels. The number tests call the static point
 * generator without a chart and rely on its layout: fourteen days for one series, then the next,
 * with the highlighted series last. The paint test draws a sized chart into an off-screen image,
 * looks for white between the bands and saves the picture.
 */
#include "wizard/previewstackedchart.h"

#include "support/screenshotdir.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

using Series = PreviewStackedChart::Series;

TEST(PreviewStackedChartPoints, MatchesTheReferenceValues) {
    const QList<Series> apps{{"Tally", "#FF0000"}, {"Tally", "#00FF00"}};
    const auto points = PreviewStackedChart::points(apps, "New");
    // Two apps and the highlighted series make three runs of 14 days, 42 points: indices 0 to 13,
    // 14 to 27 and 28 to 41. The assertion ends the test before a shorter list is read past its
    // end.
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
            // Exact equality is meant, since the same input has to give the same curve; a count of
            // 0 leaves the 14 highlighted points alone.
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

// The stacked bands meet without a gap: up every column, from the chart's foot to the top of the stack, no
// pixel shows the white under the chart.
TEST(PreviewStackedChart, BandsMeetWithoutSlivers) {
    PreviewStackedChart chart;
    chart.setSize(QSizeF(420, 160));
    chart.setApps({QVariantMap{{"name", "Red"}, {"colorHex", "#FF0000"}},
                   QVariantMap{{"name", "Green"}, {"colorHex", "#00C000"}}});
    chart.setHighlightName("New");
    chart.setHighlightColor(QColor("#0000FF"));
    QImage image(420, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is read and saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        chart.paint(&painter);
    }
    const auto white = [](QRgb pixel) {
        return qRed(pixel) > 235 && qGreen(pixel) > 235 && qBlue(pixel) > 235;
    };
    int gaps = 0;
    for (int x = 1; x < image.width() - 1; ++x) {
        int top = 0;
        while (top < image.height() && white(image.pixel(x, top)))
            ++top;
        // Starts one pixel below the first coloured one, so only white inside the stack counts.
        for (int y = top + 1; y < image.height(); ++y)
            gaps += white(image.pixel(x, y));
    }
    EXPECT_EQ(gaps, 0);
    EXPECT_TRUE(image.save(QDir(screenshotDir()).filePath("wizard-preview-bands.png")));
}

} // namespace
