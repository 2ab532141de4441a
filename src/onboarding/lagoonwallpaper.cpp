/*
 * Paints a vertical sky gradient with two hills over it, every position being a fraction of the
 * size given. paintWallpaper() is static and draws the square-cornered picture on any painter;
 * paint() adds the item's rounded corners as a clip and then calls it.
 */
#include "onboarding/lagoonwallpaper.h"

#include "design/colorhex.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

// A hill from the left edge at `left` to the right edge at `right` (fractions of the height), bulging
// towards `control`, filled down to the bottom.
QPainterPath hill(const QSizeF& size, double left, QPointF control, double right) {
    const double w = size.width();
    const double h = size.height();
    QPainterPath path(QPointF(0, left * h));
    // The control point pulls the curve but does not lie on it: the back hill's is at 0.48 of the
    // height, yet halfway along the curve reaches only 0.57.
    path.quadTo(QPointF(control.x() * w, control.y() * h), QPointF(w, right * h));
    path.lineTo(w, h);
    path.lineTo(0, h);
    path.closeSubpath();
    return path;
}

} // namespace

LagoonWallpaper::LagoonWallpaper(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

QPainterPath LagoonWallpaper::backHill(const QSizeF& size) {
    return hill(size, 0.7, {0.42, 0.48}, 0.62);
}

QPainterPath LagoonWallpaper::frontHill(const QSizeF& size) {
    return hill(size, 0.86, {0.62, 0.66}, 0.78);
}

void LagoonWallpaper::paintWallpaper(QPainter* painter, const QSizeF& size) {
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, colorFromHex(u"#04384A"));
    sky.setColorAt(0.5, colorFromHex(u"#0D93AD"));
    sky.setColorAt(1, colorFromHex(u"#5DDDF2"));
    // Saved and restored because the painter belongs to the caller, who would otherwise inherit
    // the brush, pen and hint.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->fillRect(QRectF(QPointF(), size), sky);
    painter->setBrush(colorFromHex(u"#9ED36A"));
    // Back to front: the front hill must come last, as both are filled down to the bottom edge and
    // it covers the lower part of this one.
    painter->drawPath(backHill(size));
    painter->setBrush(colorFromHex(u"#5DAE3F"));
    painter->drawPath(frontHill(size));
    painter->restore();
}

void LagoonWallpaper::setCornerRadius(double radius) {
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = radius;
    emit cornerRadiusChanged();
    update();
}

void LagoonWallpaper::paint(QPainter* painter) {
    if (m_cornerRadius > 0) {
        QPainterPath corners;
        corners.addRoundedRect(boundingRect(), m_cornerRadius, m_cornerRadius);
        // The clip is set before the picture is painted and stays in force inside
        // paintWallpaper(), whose save() keeps the current state.
        painter->setClipPath(corners);
        painter->setRenderHint(QPainter::Antialiasing);
    }
    paintWallpaper(painter, size());
}
