/*
 * Prepares a revenue chart's geometry, labels and tooltip from bucketed amounts. The constructor
 * does the shared work once: it collects the distinct dates, ranks the visible series by their
 * sums and builds one segment per kept series and date. The other members read that state without
 * changing it, so a different hidden set needs a new model. Dates are stored as bucket starts;
 * markDate moves them to the middle for drawing, and nearestChartDate undoes that shift for the
 * pointer. The tooltip and the descriptor go back to the points, not the segments.
 */
#include "design/revenuechartmodel.h"

#include "design/datetexts.h"
#include "shared/widget/money.h"

#include <QHash>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {

// Seconds per bucket for a range: an hour, six hours, a day or a week. It is needed when there are
// fewer than two dates and so no spacing to measure.
qint64 defaultBucketWidth(ChartRange range) {
    switch (range) {
    case ChartRange::h24:
        return 3600;
    case ChartRange::d7:
        return 21600;
    case ChartRange::d30:
    case ChartRange::d90:
        return 86400;
    case ChartRange::m12:
        return 604800;
    }
    return 86400;
}

// ICU skeletons name the wanted fields and leave their order and punctuation to the locale; "j" is
// the hour in the locale's own 12 or 24 hour style.
const char* axisSkeleton(ChartRange range) {
    switch (range) {
    case ChartRange::h24:
        return "j";
    case ChartRange::d7:
        return "EEE";
    case ChartRange::d30:
    case ChartRange::d90:
        return "MMMd";
    case ChartRange::m12:
        return "MMM";
    }
    return "MMMd";
}

// The identity of a series and date without writing it out as text.
using SegmentKey = std::pair<QString, qint64>;

// Milliseconds since 1970 make two dates of the same instant one key, even if their time zones
// differ.
SegmentKey key(const QString& seriesID, const QDateTime& date) {
    return {seriesID, date.toMSecsSinceEpoch()};
}

} // namespace

// Passes 0 as the value, so the segment's height plays no part in its identity.
QString RevenueChartModel::Segment::identity() const {
    return SeriesPoint{date, seriesID, 0}.identity();
}

RevenueChartModel::RevenueChartModel(QList<SeriesPoint> points, QList<Series> series, QString currency,
                                     ChartRange range, QSet<QString> hidden)
    : m_points(std::move(points))
    , m_series(std::move(series))
    , m_currency(currency.toUpper())
    , m_range(range)
    , m_hidden(std::move(hidden)) {
    // Hidden series count here too, so switching a series on or off leaves the dates and the x
    // axis as they are.
    for (const SeriesPoint& point : std::as_const(m_points))
        m_dates.append(point.date);
    // std::unique drops equal neighbours only, so the dates must be sorted first.
    std::sort(m_dates.begin(), m_dates.end());
    m_dates.erase(std::unique(m_dates.begin(), m_dates.end()), m_dates.end());

    // The latest point of a series and date wins; the sums that order the series count every point.
    QHash<SegmentKey, qint64> values;
    QHash<QString, qint64> sums;
    QSet<QString> visible;
    for (const Series& entry : visibleSeries())
        visible.insert(entry.id);
    for (const SeriesPoint& point : std::as_const(m_points)) {
        if (!visible.contains(point.seriesID))
            continue;
        values.insert(key(point.seriesID, point.date), point.value);
        // A negative value counts as 0 and does not lower the rank: 500, -200 and 300 add up to
        // 800.
        sums[point.seriesID] += std::max<qint64>(point.value, 0);
    }
    // A series with no value above 0 gets no segments, though visibleSeries still lists it.
    QList<Series> kept;
    for (const Series& entry : visibleSeries()) {
        if (sums.value(entry.id) > 0)
            kept.append(entry);
    }
    // Largest sum first, which puts that series at the back when the segments are painted in
    // order. Ties keep the order the series were given in.
    std::stable_sort(kept.begin(), kept.end(),
                     [&](const Series& a, const Series& b) { return sums.value(a.id) > sums.value(b.id); });
    m_segments.reserve(kept.size() * m_dates.size());
    for (const Series& entry : std::as_const(kept)) {
        for (const QDateTime& date : std::as_const(m_dates)) {
            // A date the series has no point for reads as 0, so each kept series has a segment at
            // every chart date and its line has no holes.
            const qint64 value = std::max<qint64>(values.value(key(entry.id, date)), 0);
            m_segments.append({entry.id, date, 0, majorUnits(value)});
        }
    }
}

double RevenueChartModel::majorUnits(qint64 minor) const {
    return Money{minor, m_currency}.doubleValue();
}

// Keeps the order the series were given in, not the order by sum that the segments use.
QList<RevenueChartModel::Series> RevenueChartModel::visibleSeries() const {
    QList<Series> visible;
    for (const Series& entry : m_series) {
        if (!m_hidden.contains(entry.id))
            visible.append(entry);
    }
    return visible;
}

QList<SeriesPoint> RevenueChartModel::visiblePoints() const {
    QSet<QString> visible;
    for (const Series& entry : visibleSeries())
        visible.insert(entry.id);
    QList<SeriesPoint> points;
    for (const SeriesPoint& point : m_points) {
        if (visible.contains(point.seriesID))
            points.append(point);
    }
    return points;
}

// The gap between the first two dates stands for all buckets, so the dates are expected to be
// evenly spaced.
qint64 RevenueChartModel::bucketWidth() const {
    if (m_dates.size() >= 2)
        return m_dates[0].secsTo(m_dates[1]);
    return defaultBucketWidth(m_range);
}

// The width is in seconds, so times 500 is half of it in milliseconds: 3600 gives 1,800,000, or 30
// minutes.
QDateTime RevenueChartModel::markDate(const QDateTime& bucketStart) const {
    return bucketStart.addMSecs(bucketWidth() * 500);
}

// A single date gives two equal ends, so a caller that divides by the domain's length has to allow
// for zero.
std::pair<QDateTime, QDateTime> RevenueChartModel::xDomain(const QDateTime& now) const {
    if (m_dates.isEmpty()) {
        const QDateTime instant = now.addMSecs(defaultBucketWidth(m_range) * 500);
        return {instant, instant};
    }
    return {markDate(m_dates.first()), markDate(m_dates.last())};
}

double RevenueChartModel::areaTopOpacity() const {
    return visibleSeries().size() >= 2 ? 0.2 : 0.32;
}

// A hidden series gets the fallback just as an unknown id does.
QColor RevenueChartModel::color(const QString& seriesID, const QColor& fallback) const {
    for (const Series& entry : m_series) {
        if (entry.id == seriesID && !m_hidden.contains(entry.id))
            return entry.color;
    }
    return fallback;
}

std::optional<QDateTime> RevenueChartModel::nearestChartDate(const QDateTime& pointer) const {
    if (m_dates.isEmpty())
        return std::nullopt;
    // Values are drawn half a bucket after their start, so the pointer is moved back by as much
    // before comparing. With hourly buckets a pointer at 10:40 becomes 10:10 and picks the 10:00
    // bucket, which is drawn at 10:30.
    const QDateTime target = pointer.addMSecs(-bucketWidth() * 500);
    QDateTime best = m_dates.first();
    qint64 bestDistance = std::abs(best.msecsTo(target));
    for (const QDateTime& date : m_dates) {
        const qint64 distance = std::abs(date.msecsTo(target));
        if (distance < bestDistance) {
            best = date;
            bestDistance = distance;
        }
    }
    return best;
}

QList<RevenueChartModel::TooltipRow> RevenueChartModel::tooltipRows(const QDateTime& hoverDate) const {
    QList<TooltipRow> rows;
    for (const Series& entry : visibleSeries()) {
        const auto point = std::find_if(m_points.begin(), m_points.end(), [&](const SeriesPoint& p) {
            return p.seriesID == entry.id && p.date == hoverDate;
        });
        // A zero is left out of the tooltip, while a negative value stays and sorts to the end.
        if (point != m_points.end() && point->value != 0)
            rows.append({entry, point->value});
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TooltipRow& a, const TooltipRow& b) { return a.value > b.value; });
    return rows;
}

QPointF RevenueChartModel::tooltipCenter(const QRectF& plot, double hoverX, const QSizeF& tooltipSize) {
    const double anchor = plot.left() + hoverX;
    const double w = tooltipSize.width();
    double x = anchor + 12 + w / 2;
    if (x > plot.right())
        x = std::max(anchor - 12 - w / 2, plot.left() + w / 2);
    return {x, plot.top() + tooltipSize.height() / 2 + 4};
}

QString RevenueChartModel::tooltipHeader(const QDateTime& hoverDate) const {
    // These two ranges have default buckets shorter than a day, so the header needs the time; the
    // longer ones show the date with its year.
    const bool hours = m_range == ChartRange::h24 || m_range == ChartRange::d7;
    return skeletonDateText(hoverDate, QTimeZone::systemTimeZone(), hours ? "EEEjmm" : "yMMMd");
}

// For a top of 730, raw is 182.5 and magnitude 100; factor 1 is too small and factor 2 gives a
// step of 200. The count is 3.65 rounded up to 4, so the ticks are 0, 200, 400, 600 and 800.
QList<RevenueChartModel::Tick> RevenueChartModel::yTicks(bool privacy) const {
    double top = 0;
    for (const Segment& segment : m_segments)
        top = std::max(top, segment.y1);
    // With nothing above 0 the logarithm below would have no finite value, so the axis runs to 1.
    if (top <= 0)
        top = 1;
    // A step of 1, 2 or 5 times a power of ten that gives about four values above 0.
    const double raw = top / 4;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    // raw is at least magnitude and less than ten times it, so the factor 10 ends the search at
    // the latest.
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * magnitude;
        if (raw <= step)
            break;
    }
    QList<Tick> ticks;
    // The small subtraction absorbs rounding error: a quotient of 4.0000000001 gives 4 steps, not
    // 5.
    const int count = int(std::ceil(top / step - 1e-9));
    for (int i = 0; i <= count; ++i) {
        const double value = i * step;
        // Privacy replaces the labels only; the tick positions still follow the real values.
        QString label = QStringLiteral("•••");
        if (!privacy) {
            Money::FormatOptions options;
            options.compact = true;
            const std::optional<Money> money = Money::fromDecimal(value, m_currency);
            label = money ? money->formatted(options) : QString();
        }
        ticks.append({value, label});
    }
    return ticks;
}

QList<RevenueChartModel::Tick> RevenueChartModel::xTicks() const {
    QList<Tick> ticks;
    if (m_dates.isEmpty())
        return ticks;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    if (m_range == ChartRange::d7) {
        // Six-hour buckets: one weekday per day, on the day's start.
        const auto [first, last] = xDomain(m_dates.first());
        for (QDate date = first.toTimeZone(zone).date(); date <= last.toTimeZone(zone).date();
             date = date.addDays(1)) {
            // startOfDay gives the first valid time of the day, which matters where a clock change
            // skips midnight.
            const QDateTime midnight = date.startOfDay(zone);
            // Days that start outside the drawn range get no tick: if the first mark is Monday
            // 03:00, the first label is Tuesday.
            if (midnight >= first && midnight <= last)
                ticks.append({double(midnight.toMSecsSinceEpoch()) / 1000.0,
                              skeletonDateText(midnight, zone, axisSkeleton(m_range))});
        }
        return ticks;
    }
    // The number of dates divided by 6, rounded up: 30 dates give every fifth one and six ticks, 7
    // dates give every second one and four ticks.
    const qsizetype every = std::max<qsizetype>(1, (m_dates.size() + 5) / 6);
    for (qsizetype i = 0; i < m_dates.size(); i += every) {
        // The tick stands at the middle of the bucket, under its value, but the label names the
        // bucket's start.
        const QDateTime mark = markDate(m_dates[i]);
        ticks.append({double(mark.toMSecsSinceEpoch()) / 1000.0,
                      skeletonDateText(m_dates[i], zone, axisSkeleton(m_range))});
    }
    return ticks;
}

// Lines follow the given series order, and a visible series without points is left out. The title
// handed over already includes the range's name.
RevenueChartDescriptor RevenueChartModel::descriptor(const QString& title, bool privacy) const {
    RevenueChartDescriptor descriptor{accessibilityLabel(title), m_currency, {}, privacy};
    const QList<SeriesPoint> points = visiblePoints();
    for (const Series& entry : visibleSeries()) {
        RevenueChartDescriptor::Line line{entry.name, {}};
        QList<SeriesPoint> own;
        for (const SeriesPoint& point : points) {
            if (point.seriesID == entry.id)
                own.append(point);
        }
        if (own.isEmpty())
            continue;
        std::stable_sort(own.begin(), own.end(),
                         [](const SeriesPoint& a, const SeriesPoint& b) { return a.date < b.date; });
        // Dates are moved to the bucket's middle and negatives raised to 0, the same treatment the
        // segments' values and marks get.
        for (const SeriesPoint& point : own)
            line.points.append({markDate(point.date), majorUnits(std::max<qint64>(point.value, 0))});
        descriptor.lines.append(line);
    }
    return descriptor;
}

QString RevenueChartModel::accessibilityLabel(const QString& title) const {
    return title + QStringLiteral(", ") + chartRangeLabel(m_range);
}

// remove reports whether the id was there, so one lookup decides the direction. The set is taken
// by value, so the caller's own stays unchanged.
QSet<QString> RevenueChartModel::toggled(QSet<QString> hidden, const QString& id) {
    if (!hidden.remove(id))
        hidden.insert(id);
    return hidden;
}
