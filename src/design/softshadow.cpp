/*
 * Draws a blurred rounded shadow from a cached tile. Setters store a value and emit changed, which
 * schedules a repaint; paint() makes the tile when there is none or its radius is too small, then
 * stretches it over the item in nine pieces. shadowTile draws the shape as plain alpha, blurs that
 * and tints it last. The tile holds colour, blur and radius, so a change to one of these must lead
 * to a new tile, while size and offset only affect where it is drawn.
 */
#include "design/softshadow.h"

#include <QPainter>

#include <cmath>

namespace {

// Three box blurs approach a Gaussian; alpha only, the colour is applied afterwards.
void boxBlurAlpha(QImage& alpha, int radius) {
    if (radius <= 0)
        return;
    const int w = alpha.width();
    const int h = alpha.height();
    QList<int> line;
    for (int pass = 0; pass < 3; ++pass) {
        // A box blur separates into columns and rows, so each pass runs down the columns first,
        // then along the rows.
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
            const int length = horizontal ? w : h;
            const int lines = horizontal ? h : w;
            line.resize(length);
            for (int l = 0; l < lines; ++l) {
                const auto at = [&](int i) -> uchar& {
                    return horizontal ? alpha.scanLine(l)[i] : alpha.scanLine(i)[l];
                };
                // A copy of the line, because results overwrite the image while the window still
                // needs the unblurred values.
                for (int i = 0; i < length; ++i)
                    line[i] = at(i);
                int sum = 0;
                // The window holds 2 * radius + 1 values, and positions beyond an end repeat the
                // end value.
                for (int i = -radius; i <= radius; ++i)
                    sum += line[std::clamp(i, 0, length - 1)];
                for (int i = 0; i < length; ++i) {
                    at(i) = uchar(sum / (2 * radius + 1));
                    sum += line[std::min(i + radius + 1, length - 1)] - line[std::max(i - radius, 0)];
                }
            }
        }
    }
}

} // namespace

SoftShadow::SoftShadow(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    connect(this, &SoftShadow::changed, this, [this] { update(); });
}

void SoftShadow::setColor(const QColor& color) {
    if (color == m_color)
        return;
    m_color = color;
    // The colour is baked into the tile, so the next paint must make a new one.
    m_tile = QImage();
    emit changed();
}

void SoftShadow::setCornerRadius(double radius) {
    if (radius == m_cornerRadius)
        return;
    // The tile stays: paint() compares radii itself and replaces it only when it is too small.
    m_cornerRadius = radius;
    emit changed();
}

void SoftShadow::setBlur(double blur) {
    if (blur == m_blur)
        return;
    m_blur = blur;
    m_tile = QImage();
    emit changed();
}

void SoftShadow::setLargestCornerRadius(double radius) {
    if (radius == m_largestCornerRadius)
        return;
    m_largestCornerRadius = radius;
    emit changed();
}

void SoftShadow::setOffsetY(double offset) {
    if (offset == m_offsetY)
        return;
    m_offsetY = offset;
    emit changed();
}

QImage SoftShadow::shadowTile(int radius, int blur, const QColor& color) {
    // For radius 10 and blur 8 the margin is 16 and the side 53. The shape inside is 21 wide: two
    // corners of 10 and one middle pixel, the part that gets stretched.
    const int margin = 2 * blur;
    const int side = 2 * (radius + margin) + 1;
    QImage alpha(side, side, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(margin, margin, side - 2 * margin, side - 2 * margin), radius, radius);
    }
    // Blur 8 gives a box radius of 4; three passes reach 12 pixels, within the margin of 16.
    boxBlurAlpha(alpha, std::max(1, blur / 2));
    QImage tile(side, side, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.drawImage(0, 0, alpha);
    // Keeps the blurred alpha as a mask and replaces the black with the colour, whose own alpha
    // scales the mask.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tile.rect(), color);
    return tile;
}

void SoftShadow::paint(QPainter* painter) {
    // The tile is made for the largest radius the shape has taken or will take; smaller radii reuse it.
    const int radius = int(std::ceil(std::max({1.0, m_cornerRadius, m_largestCornerRadius})));
    if (m_tile.isNull() || radius > m_tileRadius) {
        m_tileRadius = radius;
        m_tile = shadowTile(m_tileRadius, int(std::lround(m_blur)), m_color);
    }
    // The item is the shape grown by the blur's margin on every side; the shadow fills it, moved down.
    const int margin = 2 * int(std::lround(m_blur));
    const int corner = m_tileRadius + margin;
    const QRectF target = boundingRect().translated(0, m_offsetY);
    const int side = m_tile.width();
    // On a small item the corners shrink to half the shorter side so that opposite ones don't
    // overlap. With a corner of 26 and a target 40 wide and high, c is 20 and the middle slices
    // have no width.
    const double c = std::min({double(corner), target.width() / 2, target.height() / 2});
    const double xs[] = {target.left(), target.left() + c, target.right() - c, target.right()};
    const double ys[] = {target.top(), target.top() + c, target.bottom() - c, target.bottom()};
    const int sx[] = {0, corner, side - corner, side};
    const int sy[] = {0, corner, side - corner, side};
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            painter->drawImage(QRectF(QPointF(xs[column], ys[row]), QPointF(xs[column + 1], ys[row + 1])),
                               m_tile,
                               QRectF(QPointF(sx[column], sy[row]), QPointF(sx[column + 1], sy[row + 1])));
}
