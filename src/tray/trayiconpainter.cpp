#include "tray/trayiconpainter.h"

#include "design/colormix.h"
#include "design/palette.h"
#include "design/symbolicon.h"
#include "design/typography.h"
#include "tray/menubarlabel.h"

#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

namespace TrayIconPainter {

namespace {

QColor tileColor(MenuBarLabel::Tone tone) {
    switch (tone) {
    case MenuBarLabel::Tone::sale:
        return mixedColor(Palette::positive(), Qt::black, 0.45);
    case MenuBarLabel::Tone::reversal:
        return mixedColor(Palette::negative(), Qt::black, 0.35);
    case MenuBarLabel::Tone::plain:
        break;
    }
    return QColor(28, 28, 30);
}

// What every size of one label's icon shares, made once: the tile's colour and the figure's outline (or
// the symbol in its place).
struct Artwork {
    QColor tile;
    QPainterPath figure;
    QRectF figureBounds;
    QString symbol;
};

Artwork artworkOf(const MenuBarLabel& label) {
    Artwork artwork;
    artwork.tile = tileColor(label.tone);
    artwork.symbol = label.symbol;
    if (!label.compactText.isEmpty()) {
        artwork.figure.addText(0, 0, Typography::font(64, QFont::Bold), label.compactText);
        artwork.figureBounds = artwork.figure.boundingRect();
    }
    return artwork;
}

// The figure scaled into `box`, so that every size shows all of it.
void paintFigure(QPainter& painter, const Artwork& artwork, const QRectF& box) {
    const QRectF& bounds = artwork.figureBounds;
    const double scale = std::min(box.width() / bounds.width(), box.height() / bounds.height());
    QTransform fit;
    fit.translate(box.center().x(), box.center().y());
    fit.scale(scale, scale);
    fit.translate(-bounds.center().x(), -bounds.center().y());
    painter.setTransform(fit, true);
    painter.setBrush(Qt::white);
    painter.drawPath(artwork.figure);
}

QImage paint(const Artwork& artwork, int size, qreal ratio) {
    QImage image(QSize(size, size) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(0, 0, size, size);
    painter.setPen(Qt::NoPen);
    painter.setBrush(artwork.tile);
    painter.drawRoundedRect(tile, size * 0.22, size * 0.22);
    if (!artwork.figureBounds.isEmpty()) {
        // A short figure stays at a readable height; a long one narrows to the tile's width.
        paintFigure(painter, artwork, tile.adjusted(size * 0.08, size * 0.25, -size * 0.08, -size * 0.25));
    } else {
        SymbolIcon::paintSymbol(&painter, artwork.symbol,
                                tile.adjusted(size * 0.2, size * 0.2, -size * 0.2, -size * 0.2), Qt::white);
    }
    return image;
}

} // namespace

QImage image(const MenuBarLabel& label, int size, qreal ratio) {
    return paint(artworkOf(label), size, ratio);
}

QIcon icon(const MenuBarLabel& label) {
    const Artwork artwork = artworkOf(label);
    // Twice a small size is often another size's pixels already: each pixel size is drawn once.
    QList<int> pixelSizes;
    for (const int size : sizes)
        for (const int ratio : {1, 2})
            if (!pixelSizes.contains(size * ratio))
                pixelSizes.append(size * ratio);
    QIcon icon;
    for (const int pixels : pixelSizes)
        icon.addPixmap(QPixmap::fromImage(paint(artwork, pixels, 1)));
    return icon;
}

} // namespace TrayIconPainter
