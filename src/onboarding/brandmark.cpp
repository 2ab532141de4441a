/*
 * Draws the icon so that its artwork square, not its whole canvas, fills the requested size.
 * setSize updates the implicit size and asks for a repaint, and paint centres the square in the
 * item.
 */
#include "onboarding/brandmark.h"

#include <QPainter>
#include <QSvgRenderer>

namespace {

// Our icon is a 128 canvas whose artwork square is (8, 8, 112 × 112), centred.
constexpr double iconCanvas = 128;
constexpr double artworkOrigin = 8;
constexpr double artworkSide = 112;

const QString iconResource = QStringLiteral(":/onboarding/pennyloft.svg");

} // namespace

BrandMark::BrandMark(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void BrandMark::setSize(double size) {
    if (size == m_size)
        return;
    m_size = size;
    setImplicitSize(size, size);
    emit sizeChanged();
    update();
}

QRectF BrandMark::iconRect(double size) {
    const double scale = size / artworkSide;
    // For size 56 the scale is 0.5 and the result (-4, -4, 64, 64): the canvas margin falls
    // outside and the artwork covers 0 to 56.
    return {-artworkOrigin * scale, -artworkOrigin * scale, iconCanvas * scale, iconCanvas * scale};
}

void BrandMark::paintArtwork(QPainter* painter, const QRectF& target) {
    QSvgRenderer renderer(iconResource);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Only the target's width sets the scale, so its height has no effect.
    renderer.render(painter, iconRect(target.width()).translated(target.topLeft()));
    painter->restore();
}

void BrandMark::paint(QPainter* painter) {
    if (m_size > 0)
        paintArtwork(painter, QRectF((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size));
}
