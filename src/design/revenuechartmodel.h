#pragma once

#include "design/revenuechartdescriptor.h"
#include "model/chartrange.h"
#include "model/seriespoint.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <optional>

// What the revenue chart draws, from bucketed values in minor units: one area and line per series over
// each other from the baseline (not stacked), the largest series at the back. Every value sits in the
// middle of its bucket. Pure: the painted item and the benchmarks share it.
class RevenueChartModel {
public:
    struct Series {
        QString id;
        QString name;
        QColor color;

        bool operator==(const Series&) const = default;
    };
    struct Segment {
        QString seriesID;
        QDateTime date;
        double y0 = 0; // always the baseline
        double y1 = 0; // major units, never negative

        QString identity() const;
    };
    struct TooltipRow {
        Series series;
        qint64 value = 0; // minor units, as stored (a negative value is listed as it is)
    };
    struct Tick {
        double position = 0; // an x date in seconds since 1970, or a y value in major units
        QString label;
    };

    RevenueChartModel(QList<SeriesPoint> points, QList<Series> series, QString currency, ChartRange range,
                      QSet<QString> hidden);

    const QList<Series>& series() const { return m_series; }
    const QString& currency() const { return m_currency; }
    ChartRange range() const { return m_range; }

    QList<Series> visibleSeries() const;
    QList<SeriesPoint> visiblePoints() const;
    // Distinct dates of every point, hidden series included, ascending.
    const QList<QDateTime>& chartDates() const { return m_dates; }
    qint64 bucketWidth() const; // seconds
    const QList<Segment>& segments() const { return m_segments; }
    // Where a bucket's value is drawn: its start plus half the bucket width.
    QDateTime markDate(const QDateTime& bucketStart) const;
    // From the first to the last mark date; with no dates both ends are now plus half the default width.
    std::pair<QDateTime, QDateTime> xDomain(const QDateTime& now) const;
    // The fill's top opacity: lighter when areas overlap.
    double areaTopOpacity() const;
    QColor color(const QString& seriesID, const QColor& fallback) const;

    // The chart date nearest to a date under the pointer; a tie keeps the earlier one; none without dates.
    std::optional<QDateTime> nearestChartDate(const QDateTime& pointer) const;
    QList<TooltipRow> tooltipRows(const QDateTime& hoverDate) const;
    // The tooltip's centre: right of the rule, else left of it but never past the plot's left edge; its top
    // 4 below the plot's top.
    static QPointF tooltipCenter(const QRectF& plot, double hoverX, const QSizeF& tooltipSize);
    QString tooltipHeader(const QDateTime& hoverDate) const;

    // About four round values from 0 up to at least the highest segment; the last is the y domain's top.
    QList<Tick> yTicks(bool privacy) const;
    // About six of the chart dates, labelled by range; over seven days one weekday per day, on its start.
    QList<Tick> xTicks() const;

    RevenueChartDescriptor descriptor(const QString& title, bool privacy) const;
    // The title with the range's short name: "Revenue by app, 30d".
    QString accessibilityLabel(const QString& title) const;

    // `hidden` with `id` switched: inserted when shown, removed when hidden.
    static QSet<QString> toggled(QSet<QString> hidden, const QString& id);

private:
    double majorUnits(qint64 minor) const;

    QList<SeriesPoint> m_points;
    QList<Series> m_series;
    QString m_currency;
    ChartRange m_range;
    QSet<QString> m_hidden;
    QList<QDateTime> m_dates;
    QList<Segment> m_segments;
};
