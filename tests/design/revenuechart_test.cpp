/*
 * Checks how the revenue chart's model turns dated points into what is drawn: segments, axis
 * ticks, hover dates, tooltip rows and a descriptor. Points carry minor units and the start of
 * their time bucket, while drawn values are in major units and marks sit half a bucket later. The
 * helpers build a model with two series and a 30-day range unless a test says otherwise. The model
 * is built whole from its input, so each variation, such as a hidden series, is a new model.
 */
#include "design/revenuechartmodel.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QDateTime day0(QDate(2026, 4, 1), QTime(0, 0), QTimeZone("Europe/Berlin"));

// Adds calendar days, so the result stays at Berlin midnight. The dates used here lie after the
// spring clock change, which makes each day exactly 86400 seconds.
QDateTime day(int n) {
    return day0.addDays(n);
}

RevenueChartModel::Series series(const char* id) {
    return {QString::fromLatin1(id), QString::fromLatin1(id).toUpper(), QColor("#5E5CE6")};
}

RevenueChartModel chart(QList<SeriesPoint> points,
                        QList<RevenueChartModel::Series> all = {series("a"), series("b")},
                        QSet<QString> hidden = {}, ChartRange range = ChartRange::d30) {
    return RevenueChartModel(std::move(points), std::move(all), QStringLiteral("usd"), range,
                             std::move(hidden));
}

// Joins the series and its upper value in drawing order, so one comparison covers order, omission
// and scale: 250 minor units of b read "b:2.5".
QStringList segmentIDs(const RevenueChartModel& model) {
    QStringList ids;
    for (const RevenueChartModel::Segment& segment : model.segments())
        ids << segment.seriesID + ":" + QString::number(segment.y1);
    return ids;
}

} // namespace

TEST(RevenueChartModel, NoPointsDrawNothingAndHoverFindsNothing) {
    const RevenueChartModel model = chart({});
    EXPECT_TRUE(model.segments().isEmpty());
    const auto domain = model.xDomain(day0);
    EXPECT_EQ(domain.first, domain.second);
    // Without points the domain collapses to one moment, half of the default daily bucket after
    // the given date: noon.
    EXPECT_EQ(domain.first, day0.addSecs(43200));
    EXPECT_FALSE(model.nearestChartDate(day0));
}

TEST(RevenueChartModel, BucketWidthFromTwoDatesElseTheRangeDefault) {
    // Two dates a day apart give the width directly. With a single date there is no gap to
    // measure, so the range decides.
    EXPECT_EQ(chart({{day(0), "a", 100}, {day(1), "a", 100}}).bucketWidth(), 86400);
    const std::pair<ChartRange, qint64> defaults[] = {{ChartRange::h24, 3600},
                                                      {ChartRange::d7, 21600},
                                                      {ChartRange::d30, 86400},
                                                      {ChartRange::d90, 86400},
                                                      {ChartRange::m12, 604800}};
    for (const auto& [range, width] : defaults)
        EXPECT_EQ(chart({{day(0), "a", 100}}, {series("a")}, {}, range).bucketWidth(), width);
}

TEST(RevenueChartModel, SegmentsLargestFirstZeroAndHiddenLeftOutNegativeAtZero) {
    const RevenueChartModel model = chart(
        {{day(0), "a", 100}, {day(1), "a", -300}, {day(0), "b", 500}, {day(1), "b", 0}, {day(0), "c", 0}},
        {series("a"), series("b"), series("c")});
    // b sums 5.00 and goes first; c has nothing positive and is not drawn; a's refund is drawn at 0.
    EXPECT_EQ(segmentIDs(model), QStringList({"b:5", "b:0", "a:1", "a:0"}));
    // The identity combines the series with the bucket's start in seconds, so a mark can be
    // matched again when its value changes.
    EXPECT_EQ(model.segments().first().identity(),
              QStringLiteral("b|") + QString::number(day(0).toSecsSinceEpoch()) + ".0");
    // The fill is fainter with two areas drawn than with one, 0.2 against 0.32 below. The series
    // without a positive value does not count, and neither does a hidden one.
    EXPECT_DOUBLE_EQ(model.areaTopOpacity(), 0.2);

    const RevenueChartModel hidden =
        chart({{day(0), "a", 100}, {day(0), "b", 500}}, {series("a"), series("b")}, {"b"});
    EXPECT_EQ(segmentIDs(hidden), QStringList({"a:1"}));
    EXPECT_DOUBLE_EQ(hidden.areaTopOpacity(), 0.32);
    // Hidden series still give chart dates.
    EXPECT_EQ(chart({{day(2), "b", 1}}, {series("b")}, {"b"}).chartDates(), QList<QDateTime>({day(2)}));
}

TEST(RevenueChartModel, DuplicatePointsDrawTheLaterAndSumBoth) {
    // a: 1.00 then 2.00 at one date draws 2.00, but sums 3.00 and so goes before b's 2.50.
    const RevenueChartModel model = chart({{day(0), "a", 100}, {day(0), "a", 200}, {day(0), "b", 250}});
    EXPECT_EQ(segmentIDs(model), QStringList({"a:2", "b:2.5"}));
}

TEST(RevenueChartModel, HoverTakesTheNearestDateAndATieTheEarlier) {
    const RevenueChartModel model = chart({{day(0), "a", 100}, {day(1), "a", 100}, {day(2), "a", 100}});
    // Marks sit at noon; the pointer's date minus half a bucket is compared with bucket starts.
    EXPECT_EQ(model.nearestChartDate(model.markDate(day(1)).addSecs(3600)), day(1));
    // The pointer is at midnight before day 1; minus half a bucket it is noon of day 0, twelve
    // hours from both starts, so the earlier wins.
    EXPECT_EQ(model.nearestChartDate(model.markDate(day(0)).addSecs(43200)), day(0)); // halfway
    // Beyond the last point the hover stays on the last date instead of finding nothing.
    EXPECT_EQ(model.nearestChartDate(day(40)), day(2));
}

TEST(RevenueChartModel, TooltipRows) {
    const RevenueChartModel model = chart(
        {{day(0), "a", 100}, {day(0), "b", 500}, {day(1), "a", -200}, {day(1), "b", 0}, {day(2), "b", 0}});
    const QList<RevenueChartModel::TooltipRow> both = model.tooltipRows(day(0));
    ASSERT_EQ(both.size(), 2);
    // The larger series comes first, although a was given first.
    EXPECT_EQ(both[0].series.id, "b");
    EXPECT_EQ(both[1].value, 100);
    // A negative value is listed with its own amount; a zero is not.
    const QList<RevenueChartModel::TooltipRow> refund = model.tooltipRows(day(1));
    ASSERT_EQ(refund.size(), 1);
    EXPECT_EQ(refund[0].value, -200);
    // A date whose rows are all zero or hidden gives an empty list, which leaves no tooltip to
    // show.
    EXPECT_TRUE(model.tooltipRows(day(2)).isEmpty());
    EXPECT_TRUE(chart({{day(0), "a", 100}}, {series("a")}, {"a"}).tooltipRows(day(0)).isEmpty());
}

TEST(RevenueChartModel, TooltipFlipsLeftNearTheRightEdgeButNeverPastTheLeft) {
    const QRectF plot(10, 20, 400, 200);
    const QSizeF size(170, 60);
    // The pointer's x counts from the plot's left edge. The box starts 12 beyond it and ends at
    // 292, inside the plot's right edge at 410; its centre is half its width, 85, further on.
    EXPECT_EQ(RevenueChartModel::tooltipCenter(plot, 100, size), QPointF(10 + 100 + 12 + 85, 20 + 30 + 4));
    // On the right the box would end at 542, past 410, so it goes to the left of the pointer with
    // the same gap.
    EXPECT_EQ(RevenueChartModel::tooltipCenter(plot, 350, size), QPointF(10 + 350 - 12 - 85, 54));
    // Too little room either side: pinned to the plot's left edge.
    EXPECT_EQ(RevenueChartModel::tooltipCenter(QRectF(10, 20, 200, 200), 150, size), QPointF(10 + 85, 54));
}

TEST(RevenueChartModel, AxisLabelsAndPrivacy) {
    const RevenueChartModel model = chart({{day(0), "a", 123456}, {day(1), "a", 1000}});
    const QList<RevenueChartModel::Tick> ticks = model.yTicks(false);
    ASSERT_GE(ticks.size(), 3);
    ASSERT_LE(ticks.size(), 6);
    EXPECT_EQ(ticks.first().label, "$0");
    // The top tick must reach the highest value, or the line would run out of the labelled scale.
    EXPECT_GE(ticks.last().position, 1234.56);
    // Privacy masks the labels alone; the ticks are still there.
    for (const RevenueChartModel::Tick& tick : model.yTicks(true))
        EXPECT_EQ(tick.label, QStringLiteral("•••"));
    EXPECT_EQ(model.xTicks().first().label, "Apr 1");
    EXPECT_EQ(model.tooltipHeader(day(0)), "Apr 1, 2026");

    const RevenueChartDescriptor descriptor = model.descriptor(QStringLiteral("Revenue by app"), true);
    EXPECT_EQ(descriptor.title, "Revenue by app, 30d");
    EXPECT_TRUE(descriptor.privacy);
    ASSERT_EQ(descriptor.lines.size(), 1);
    // The descriptor uses the middle of the bucket, as the drawn marks do, and keeps the real
    // amount with privacy as a separate flag beside it.
    EXPECT_EQ(descriptor.lines[0].points[0].date, model.markDate(day(0)));
    EXPECT_DOUBLE_EQ(descriptor.lines[0].points[0].value, 1234.56);
}

TEST(RevenueChartModel, ToggleSwitchesOneSeries) {
    EXPECT_EQ(RevenueChartModel::toggled({}, "a"), QSet<QString>({"a"}));
    // The result is a new set: an id already in it is taken out, any other is added, and the rest
    // stay.
    EXPECT_EQ(RevenueChartModel::toggled({"a", "b"}, "a"), QSet<QString>({"b"}));
}

TEST(RevenueChartModel, SevenDaysLabelEveryDayOnItsStart) {
    // Day ticks are expected at midnight in the system's zone, so the points are built in that
    // zone too and the test does not depend on where it runs.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime start(QDate(2026, 4, 1), QTime(6, 0), zone);
    QList<SeriesPoint> points;
    // The last of the 28 buckets starts 27 * 6 = 162 hours after the first, at midnight on April
    // 8; half a bucket is three hours.
    for (int bucket = 0; bucket < 28; ++bucket)
        points.append({start.addSecs(bucket * 6 * 3600), "a", 100});
    const RevenueChartModel model = chart(points, {series("a")}, {}, ChartRange::d7);
    QStringList labels;
    for (const RevenueChartModel::Tick& tick : model.xTicks()) {
        labels << tick.label;
        // A tick's position is in seconds since the epoch, and Qt wants milliseconds.
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(tick.position * 1000)).toTimeZone(zone);
        EXPECT_EQ(at.time(), QTime(0, 0)) << tick.label.toStdString();
    }
    // Apr 2 to Apr 8 start inside the domain, from Apr 1 09:00 to Apr 8 03:00.
    EXPECT_EQ(labels, QStringList({"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"}));
}
