/*
 * Paints a ring whose sectors share the full circle in proportion to the rows' totals. Setting
 * different rows emits changed, which the constructor connects to update, and that schedules a
 * repaint. paint reads the rows afresh: one pass for the sum, which must be complete before any
 * sweep is known, and a second to draw.
 */
#include "design/ringchart.h"

#include "design/colorhex.h"
#include "model/providerkind.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

constexpr double innerRatio = 0.62;
constexpr double gap = 1.5; // points between neighbouring sectors

} // namespace

RingChart::RingChart(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &RingChart::changed, this, [this] { update(); });
}

void RingChart::setRows(const QVariantList& rows) {
    if (rows == m_rows)
        return;
    m_rows = rows;
    emit changed();
}

void RingChart::paint(QPainter* painter) {
    double sum = 0;
    // Negative totals count as 0 here and in the sweep below, so the sweeps still add up to 360
    // degrees.
    for (const QVariant& row : m_rows)
        sum += std::max(0.0, row.toMap().value("total").toDouble());
    if (sum <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const double outer = std::min(width(), height()) / 2;
    const double inner = outer * innerRatio;
    const QPointF center(width() / 2, height() / 2);
    const QRectF outerBox(center.x() - outer, center.y() - outer, 2 * outer, 2 * outer);
    const QRectF innerBox(center.x() - inner, center.y() - inner, 2 * inner, 2 * inner);
    const bool single = m_rows.size() == 1;
    // Qt counts degrees anticlockwise from three o'clock; the ring starts at twelve and runs clockwise.
    double angle = 90;
    for (const QVariant& value : m_rows) {
        const QVariantMap row = value.toMap();
        const double sweep = 360 * std::max(0.0, row.value("total").toDouble()) / sum;
        // Half the gap, as a length, becomes an angle by dividing by the radius. The inner edge
        // needs the larger angle for the same width: an outer radius of 50 gives about 0.86
        // degrees, its inner radius of 31 about 1.39.
        const double outerGap = single ? 0 : gap / 2 / outer * 180 / std::numbers::pi;
        const double innerGap = single ? 0 : gap / 2 / inner * 180 / std::numbers::pi;
        // A sector no wider than its gaps is not drawn, as its inner arc would have no length or
        // turn backwards. The angle still advances, so later sectors keep their places.
        if (sweep > 2 * innerGap) {
            QPainterPath sector;
            sector.arcMoveTo(outerBox, angle - outerGap);
            // The outer arc runs clockwise, hence the negative sweep; the inner one runs back, and
            // arcTo joins the two with a straight edge.
            sector.arcTo(outerBox, angle - outerGap, -(sweep - 2 * outerGap));
            sector.arcTo(innerBox, angle - sweep + innerGap, sweep - 2 * innerGap);
            sector.closeSubpath();
            const ProviderKind kind =
                fromStoredText<ProviderKind>(row.value("provider").toString()).value_or(ProviderKind::stripe);
            painter->setPen(Qt::NoPen);
            painter->setBrush(colorFromHex(brandColorHex(kind)));
            painter->drawPath(sector);
        }
        angle -= sweep;
    }
}
