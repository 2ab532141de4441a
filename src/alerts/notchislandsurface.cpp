/*
 * Paints the island's body in two passes. The black shape goes straight to the target; the
 * decorations are built in an image of their own, masked there and then drawn over it. The QML
 * item keeps its look in one Style, whose setters go through assign(), and its changed() signal
 * schedules the repaint. paint() hands that Style to the static paintSurface(), which needs no
 * item and so can draw to any painter.
 */
#include "alerts/notchislandsurface.h"

#include "alerts/islandgrain.h"
#include "alerts/notchislandshape.h"

#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>
#include <QRadialGradient>

#include <algorithm>

namespace {

// The grain of the last size drawn; the island keeps one size for most of its life.
const QImage& cachedGrain(const QSizeF& size, qreal ratio) {
    // One image serves every surface, so two surfaces of different sizes would rebuild it in turn.
    // The returned reference shows the new grain after a call with another size or ratio.
    static QImage grain;
    if (grain.isNull() || grain.deviceIndependentSize() != size || grain.devicePixelRatio() != ratio)
        grain = islandGrainImage(size, ratio);
    return grain;
}

void paintDecorations(QPainter& layer, const QSizeF& size, const QPainterPath& shape,
                      const NotchIslandSurface::Style& style, qreal ratio) {
    const QRectF rect(QPointF(0, 0), size);
    const double height = std::max(1.0, size.height());

    QLinearGradient sheen(rect.topLeft(), rect.bottomLeft());
    sheen.setColorAt(0, Qt::black);
    sheen.setColorAt(1, QColor::fromRgbF(0.08f, 0.08f, 0.09f));
    layer.fillRect(rect, sheen);

    // Plus adds colour to what is there, so the glow and the grain can only brighten the sheen. It
    // is set back to SourceOver before the lines are drawn.
    layer.setCompositionMode(QPainter::CompositionMode_Plus);
    const QPointF bottomCentre(rect.center().x(), rect.bottom());
    QColor glowColor = style.accent;
    glowColor.setAlphaF(float(0.3 * style.glow));
    QColor glowEnd = style.accent;
    glowEnd.setAlphaF(0);
    // Fades from the bottom centre over 1.1 heights, at least 60. The scaling below stretches the
    // circle sideways about that point: at height 100 the glow reaches 110 up and 198 to each
    // side.
    QRadialGradient glow(bottomCentre, std::max(60.0, 1.1 * height));
    glow.setColorAt(0, glowColor);
    glow.setColorAt(1, glowEnd);
    layer.save();
    layer.translate(bottomCentre);
    layer.scale(1.8, 1.0);
    layer.translate(-bottomCentre);
    layer.fillRect(QRectF(rect.left() - rect.width(), rect.top(), rect.width() * 3, rect.height()), glow);
    layer.restore();

    layer.setOpacity(0.55);
    layer.drawImage(QPointF(0, 0), cachedGrain(size, ratio));
    layer.setOpacity(1);
    layer.setCompositionMode(QPainter::CompositionMode_SourceOver);

    QLinearGradient hairline(rect.topLeft(), rect.bottomLeft());
    hairline.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.06f));
    hairline.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.22f));
    // The pen is centred on the outline and paintSurface() later clears what lies outside, so
    // about 0.75 of its width stays visible.
    QPen edge(QBrush(hairline), 1.5);
    edge.setMiterLimit(10);
    layer.strokePath(shape, edge);

    // Keeps the line clear of the shoulders and lower corners. Radius 10 gives an inset of 22, so
    // a 200 wide island gets a line of 156, and one 44 wide or narrower gets none.
    const double inset = 2.2 * style.radius;
    if (rect.width() > 2 * inset) {
        QColor line = style.accent;
        line.setAlphaF(float(0.15 + 0.55 * style.glow));
        QColor clear = style.accent;
        clear.setAlphaF(0);
        const QRectF bottomLine(inset, rect.bottom() - 1, rect.width() - 2 * inset, 1);
        QLinearGradient across(bottomLine.topLeft(), bottomLine.topRight());
        across.setColorAt(0, clear);
        across.setColorAt(0.5, line);
        across.setColorAt(1, clear);
        layer.setPen(Qt::NoPen);
        layer.setBrush(across);
        layer.drawRoundedRect(bottomLine, 0.5, 0.5);
    }
}

} // namespace

NotchIslandSurface::NotchIslandSurface(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // One connection covers all properties, because they share this signal.
    connect(this, &NotchIslandSurface::changed, this, [this] { update(); });
}

// Leaves equal values alone, so a binding that writes the same value again causes neither a signal
// nor a repaint.
template <typename T> void NotchIslandSurface::assign(T& field, const T& value) {
    if (field == value)
        return;
    field = value;
    emit changed();
}

void NotchIslandSurface::setRadius(double radius) {
    assign(m_style.radius, radius);
}

void NotchIslandSurface::setNotchHeight(double height) {
    assign(m_style.notchHeight, height);
}

void NotchIslandSurface::setAccent(const QColor& accent) {
    assign(m_style.accent, accent);
}

void NotchIslandSurface::setGlow(double glow) {
    assign(m_style.glow, glow);
}

void NotchIslandSurface::setHighContrast(bool highContrast) {
    assign(m_style.highContrast, highContrast);
}

// With a notch of 32 and a height of 100 the mask is clear down to 0.38 and opaque from 0.6.
// Heights below 1 count as 1, which avoids a division by zero.
std::pair<double, double> NotchIslandSurface::fadeStops(double notchHeight, double height) {
    const double h = std::max(1.0, height);
    const double clearUntil = std::min(1.0, (notchHeight + 6) / h);
    double opaqueFrom = std::min(1.0, (notchHeight + 28) / h);
    // Both stops reach 1 on a short island. They are kept apart because a gradient holds one
    // colour per position, so the second stop would replace the first.
    if (opaqueFrom <= clearUntil)
        opaqueFrom = clearUntil + 0.001;
    return {clearUntil, opaqueFrom};
}

void NotchIslandSurface::paintSurface(QPainter* painter, const QSizeF& size, const Style& style,
                                      qreal ratio) {
    if (size.isEmpty())
        return;
    const QRectF rect(QPointF(0, 0), size);
    const QPainterPath shape = notchIslandShape(rect, style.radius);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(shape, Qt::black);
    const auto [clearUntil, opaqueFrom] = fadeStops(style.notchHeight, size.height());
    // A collapsed island is no taller than the notch: everything but the body is faded out.
    if (clearUntil >= 1) {
        painter->restore();
        return;
    }

    // The mask and the clip below erase pixels. In a separate image they touch the decorations
    // only and leave the black body already on the target intact.
    QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        // The inner block ends this painter before the image is drawn.
        QPainter layer(&image);
        layer.setRenderHint(QPainter::Antialiasing);
        if (style.highContrast) {
            QPen outline(QColor::fromRgbF(1, 1, 1, 0.5f), 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            outline.setMiterLimit(10);
            layer.strokePath(shape, outline);
        } else {
            paintDecorations(layer, size, shape, style, ratio);
        }
        // Decorations stay off the notch itself and come in below it.
        layer.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient fade(rect.topLeft(), rect.bottomLeft());
        fade.setColorAt(0, Qt::transparent);
        fade.setColorAt(clearUntil, Qt::transparent);
        fade.setColorAt(std::min(1.0, opaqueFrom), Qt::black);
        fade.setColorAt(1, Qt::black);
        // DestinationIn multiplies what is drawn by the mask's alpha, so only the alpha of the
        // gradient's colours matters.
        layer.fillRect(rect, fade);
        // Clip to the outline with antialiased edges: clear what lies outside it (the rectangle and the
        // outline together, filled even-odd, are exactly the outside).
        QPainterPath outside = shape;
        outside.addRect(rect);
        outside.setFillRule(Qt::OddEvenFill);
        layer.setCompositionMode(QPainter::CompositionMode_Clear);
        layer.fillPath(outside, Qt::black);
    }
    painter->drawImage(QPointF(0, 0), image);
    painter->restore();
}

void NotchIslandSurface::paint(QPainter* painter) {
    // An item that is not in a window has no pixel ratio to ask for and uses 1.
    paintSurface(painter, QSizeF(width(), height()), m_style,
                 window() ? window()->effectiveDevicePixelRatio() : 1.0);
}
