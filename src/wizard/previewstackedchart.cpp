/*
 * Draws a stacked area chart of invented values. paint takes the values from points, adds them up
 * day by day into running totals, scales the highest total to the full height and fills one band
 * per series. The setters skip equal values and otherwise store and signal, with a repaint where
 * the picture depends on the value.
 */
#include "wizard/previewstackedchart.h"

#include "design/colorhex.h"
#include "design/monotonecurve.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

QString PreviewStackedChart::Point::id() const {
    return series + u'-' + QString::number(day);
}

PreviewStackedChart::PreviewStackedChart(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

QList<PreviewStackedChart::Point> PreviewStackedChart::points(const QList<Series>& apps,
                                                              const QString& highlightName) {
    QStringList names;
    for (const Series& app : apps)
        names.append(app.name);
    names.append(highlightName);
    QList<Point> result;
    result.reserve(names.size() * days);
    // Series 1 on day 2 gives 20 + 4 * 2 + 8 * sin(2), about 35.3. Values stay between 12 and 68,
    // so every band has a positive thickness at each day.
    for (int s = 0; s < names.size(); ++s)
        for (int d = 0; d < days; ++d)
            result.append({names[s], d, 20.0 + 4.0 * ((7 * s + 3 * d) % 11) + 8.0 * std::sin(0.5 * d + s)});
    return result;
}

void PreviewStackedChart::setApps(const QVariantList& apps) {
    if (m_appList == apps)
        return;
    m_appList = apps;
    m_apps.clear();
    for (const QVariant& entry : apps) {
        const QVariantMap app = entry.toMap();
        m_apps.append(
            {app.value(QStringLiteral("name")).toString(), app.value(QStringLiteral("colorHex")).toString()});
    }
    emit appsChanged();
    update();
}

void PreviewStackedChart::setHighlightName(const QString& name) {
    if (m_highlightName == name)
        return;
    m_highlightName = name;
    // No repaint is requested: the name reaches only the points' series text and the label, never
    // the drawing.
    emit highlightNameChanged();
}

void PreviewStackedChart::setHighlightColor(const QColor& color) {
    if (m_highlightColor == color)
        return;
    m_highlightColor = color;
    emit highlightColorChanged();
    update();
}

QString PreviewStackedChart::accessibilityLabel() const {
    return QStringLiteral("Preview chart showing ") + m_highlightName + QStringLiteral(" among your apps");
}

void PreviewStackedChart::paint(QPainter* painter) {
    const QList<Point> all = points(m_apps, m_highlightName);
    const int seriesCount = int(m_apps.size()) + 1;
    // Running totals per day: each series is the band between the totals below and above it.
    QList<double> below(days, 0.0);
    QList<QList<double>> tops;
    for (int s = 0; s < seriesCount; ++s) {
        QList<double> top(days);
        // The points lie by series, then day, so series 2 on day 3 is at index 31.
        for (int d = 0; d < days; ++d)
            top[d] = below[d] + all[s * days + d].value;
        tops.append(top);
        below = top;
    }
    // After the loop this holds the top of the last series, the highest total of each day. The
    // floor of 1 keeps the divisor above zero.
    const double maxTotal = std::max(1.0, *std::max_element(below.begin(), below.end()));
    const double w = width();
    const double h = height();
    auto place = [&](const QList<double>& values) {
        QList<QPointF> placed;
        // Fourteen days span 13 gaps, so day 0 sits at the left edge and day 13 at the right.
        // Subtracting from h is needed because y grows downwards.
        for (int d = 0; d < days; ++d)
            placed.append({w * d / (days - 1), h - h * values[d] / maxTotal});
        return placed;
    };
    painter->setPen(Qt::NoPen);
    QList<QPointF> lower;
    // The first band rests on the bottom edge of the item.
    for (int d = 0; d < days; ++d)
        lower.append({w * d / (days - 1), h});
    for (int s = 0; s < seriesCount; ++s) {
        const QList<QPointF> upper = place(tops[s]);
        QPainterPath band = monotonePath(upper);
        // Along the top edge, then back along the one below it: that edge is the curve the band below drew
        // as its top, made in ascending x as the curve needs and then reversed, so the bands meet exactly.
        band.connectPath(monotonePath(lower).toReversed());
        band.closeSubpath();
        // The index just past the apps is the highlighted series; it comes last, so it lies on top
        // and keeps its colour unfaded.
        QColor fill = s < m_apps.size() ? colorFromHex(m_apps[s].colorHex) : m_highlightColor;
        if (s < m_apps.size())
            fill.setAlphaF(fadedOpacity);
        painter->fillPath(band, fill);
        lower = upper;
    }
}
