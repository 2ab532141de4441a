/*
 * Paints a square tile sized by the item's width: a clipped background, an optional brand disc,
 * the provider's initial and a thin outline, with colours and scale taken from ProviderMark. The
 * setters emit changed() only for a new value, and the constructor links that signal to update(),
 * so a property change leads to a repaint.
 */
#include "design/providerlogopainter.h"

#include "design/colorhex.h"
#include "design/contrast.h"
#include "design/providermark.h"
#include "design/typography.h"

#include <QPainter>
#include <QPainterPath>

namespace {

ProviderKind providerOf(const QString& kind) {
    return fromStoredText<ProviderKind>(kind).value_or(ProviderKind::stripe);
}

} // namespace

ProviderLogoPainter::ProviderLogoPainter(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &ProviderLogoPainter::changed, this, [this] { update(); });
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
}

void ProviderLogoPainter::setKind(const QString& kind) {
    if (kind == m_kind)
        return;
    m_kind = kind;
    emit changed();
}

QString ProviderLogoPainter::displayName() const {
    return ::displayName(providerOf(m_kind));
}

void ProviderLogoPainter::setOutlineColor(const QColor& color) {
    if (color == m_outlineColor)
        return;
    m_outlineColor = color;
    emit changed();
}

void ProviderLogoPainter::paint(QPainter* painter) {
    const ProviderKind provider = providerOf(m_kind);
    const ProviderMark mark = ProviderMark::of(provider);
    const double size = width();
    const QRectF tile(0, 0, size, size);
    const double radius = 0.26 * size;
    QPainterPath shape;
    shape.addRoundedRect(tile, radius, radius);

    painter->setRenderHint(QPainter::Antialiasing);
    painter->save();
    // The clip gives the background and the disc the tile's rounded corners; restore() ends it
    // before the outline is drawn.
    painter->setClipPath(shape);
    painter->fillRect(tile, colorFromHex(mark.tileHex));

    const double markSize = size * mark.scale;
    const QRectF frame(tile.center().x() - markSize / 2, tile.center().y() - markSize / 2, markSize,
                       markSize);
    const QString initial = ::displayName(provider).left(1);
    QColor letterColor = colorFromHex(mark.markHex);
    if (mark.ownColors) {
        const QColor brand = colorFromHex(brandColorHex(provider));
        painter->setPen(Qt::NoPen);
        painter->setBrush(brand);
        painter->drawEllipse(frame);
        // A brand colour with a luminance above 0.4 gets a dark letter, any other a white one.
        const double luminance = relativeLuminance(brand.redF(), brand.greenF(), brand.blueF());
        letterColor = luminance > 0.4 ? QColor("#1E1E1E") : QColor(Qt::white);
    }
    // The letter keeps to the tile's own proportions even when the disc runs past its edge.
    const double letterSize = std::min(markSize, size * 0.8) * 0.72;
    painter->setFont(Typography::font(letterSize, QFont::Bold));
    painter->setPen(letterColor);
    painter->drawText(frame, Qt::AlignCenter, initial);
    painter->restore();

    // The 0.5 pen straddles its path, so moving the path in by half that width keeps the stroke
    // inside the tile.
    const double inset = 0.25;
    painter->setPen(QPen(m_outlineColor, 0.5));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(tile.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
}
