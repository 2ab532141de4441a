#include "tray/trayiconpainter.h"

#include "design/colormix.h"
#include "design/palette.h"
#include "design/symbolicon.h"
#include "design/typography.h"
#include "tray/menubarlabel.h"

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

// The text as one outline scaled into `box`, so that every size shows the whole figure.
void paintFittedText(QPainter& painter, const QString& text, const QRectF& box) {
    QPainterPath glyphs;
    glyphs.addText(0, 0, Typography::font(64, QFont::Bold), text);
    const QRectF bounds = glyphs.boundingRect();
    if (bounds.isEmpty())
        return;
    const double scale = std::min(box.width() / bounds.width(), box.height() / bounds.height());
    QTransform fit;
    fit.translate(box.center().x(), box.center().y());
    fit.scale(scale, scale);
    fit.translate(-bounds.center().x(), -bounds.center().y());
    painter.fillPath(fit.map(glyphs), Qt::white);
}

} // namespace

QImage image(const MenuBarLabel& label, int size, qreal ratio) {
    QImage image(QSize(size, size) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(0, 0, size, size);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tileColor(label.tone));
    painter.drawRoundedRect(tile, size * 0.22, size * 0.22);
    if (!label.compactText.isEmpty()) {
        // A short figure stays at a readable height; a long one narrows to the tile's width.
        const QRectF box = tile.adjusted(size * 0.08, size * 0.25, -size * 0.08, -size * 0.25);
        paintFittedText(painter, label.compactText, box);
    } else {
        SymbolIcon::paintSymbol(&painter, label.symbol,
                                tile.adjusted(size * 0.2, size * 0.2, -size * 0.2, -size * 0.2), Qt::white);
    }
    return image;
}

QIcon icon(const MenuBarLabel& label) {
    QIcon icon;
    for (const int size : sizes)
        for (const qreal ratio : {1.0, 2.0})
            icon.addPixmap(QPixmap::fromImage(image(label, size, ratio)));
    return icon;
}

} // namespace TrayIconPainter
