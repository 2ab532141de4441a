/*
 * Paints the sparkline from lists that the setters have already turned into integers. Each setter
 * ignores an equal value and otherwise emits changed, which schedules a repaint. paint() asks
 * sparklineDomain for the ranges, maps both lists into the item with the same scale, and layers
 * comparison, fill, line and dot in that order.
 */
#include "design/sparklineitem.h"

#include "design/monotonecurve.h"
#include "design/qmllists.h"
#include "design/sparklinedomain.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

// Leaves room for half the line's width, 0.875, at the highest and lowest values.
constexpr double verticalPadding = 2;

QColor withAlpha(QColor color, double alpha) {
    // Scales the alpha the colour already has, so a translucent colour stays proportionally
    // fainter.
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

} // namespace

SparklineItem::SparklineItem(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &SparklineItem::changed, this, [this] { update(); });
}

void SparklineItem::setValues(const QVariantList& values) {
    if (values == m_valuesList)
        return;
    // The list as given is kept for the getter and for the comparison above; painting uses the
    // integers.
    m_valuesList = values;
    m_values = integerList(values);
    emit changed();
}

void SparklineItem::setComparison(const QVariantList& comparison) {
    if (comparison == m_comparisonList)
        return;
    m_comparisonList = comparison;
    m_comparison = integerList(comparison);
    emit changed();
}

void SparklineItem::setSlotCount(int count) {
    if (count == m_slots)
        return;
    m_slots = count;
    emit changed();
}

void SparklineItem::setColor(const QColor& color) {
    if (color == m_color)
        return;
    m_color = color;
    emit changed();
}

void SparklineItem::setComparisonColor(const QColor& color) {
    if (color == m_comparisonColor)
        return;
    m_comparisonColor = color;
    emit changed();
}

void SparklineItem::paint(QPainter* painter) {
    const SparklineDomain domain = sparklineDomain(m_values, m_comparison, m_slots);
    const double w = width();
    const double top = verticalPadding;
    const double bottom = height() - verticalPadding;
    // Index 0 is at the left edge and lastIndex at the right. At width 290 and lastIndex 29, index
    // 9 falls at 90; a list shorter than the period ends before the right edge.
    const auto x = [&](qsizetype i) { return w * double(i) / domain.lastIndex; };
    const auto y = [&](double v) {
        // Flipped, since y grows downwards. At height 44 and a domain of 0 to 100, the value 25
        // lies at 42 - 0.25 * 40 = 32.
        return bottom - (v - domain.lower) / (domain.upper - domain.lower) * (bottom - top);
    };
    const auto pointsOf = [&](const QList<qint64>& values) {
        QList<QPointF> points;
        for (qsizetype i = 0; i < values.size(); ++i)
            points.append({x(i), y(double(values[i]))});
        return points;
    };

    painter->setRenderHint(QPainter::Antialiasing);
    // With a comparison the floor is zero, so negative values fall below the drawing range; the
    // clip keeps them inside the item.
    painter->setClipRect(boundingRect());

    if (!m_comparison.isEmpty()) {
        QPen pen(withAlpha(m_comparisonColor, 0.45), 1, Qt::CustomDashLine, Qt::RoundCap, Qt::MiterJoin);
        // Counted in pen widths; the pen is 1 wide, so dashes of 2 and gaps of 3.
        pen.setDashPattern({2, 3});
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(monotonePath(pointsOf(m_comparison)));
    }

    // The comparison may stand alone, but the fill and the dot below need a last point.
    if (m_values.isEmpty())
        return;
    const QList<QPointF> points = pointsOf(m_values);
    const QPainterPath line = monotonePath(points);

    QPainterPath area = line;
    // The domain's floor maps to bottom, where the gradient has faded out entirely.
    const double base = y(domain.lower);
    area.lineTo(points.last().x(), base);
    area.lineTo(points.first().x(), base);
    area.closeSubpath();
    QLinearGradient fill(0, top, 0, bottom);
    fill.setColorAt(0, withAlpha(m_color, 0.22));
    fill.setColorAt(1, withAlpha(m_color, 0));
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawPath(area);

    painter->setPen(QPen(m_color, 1.75, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(line);

    // A dot of 22 square points, as large as the line is expressive at this size.
    constexpr double dotRadius = 2.65;
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_color);
    painter->drawEllipse(points.last(), dotRadius, dotRadius);
}
