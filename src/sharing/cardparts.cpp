/*
 * Builds the cards' parts as blocks, each a size known at once and a function that paints it later
 * at a given point. Measuring and icon decoding happen while a block is built, and the paint
 * functions capture their values by copy, so they do not depend on the arguments still existing.
 * Small blocks are joined by row and wrapped by capsule; headlinePill and metaChip do this with
 * colours chosen from the card's style and dark option. Their lengths are multiples of card.u(),
 * so they grow with the card.
 */
#include "sharing/cardparts.h"

#include "design/appiconpainter.h"
#include "design/colormix.h"
#include "design/symbolicon.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

QPainterPath capsulePath(const QRectF& rect) {
    QPainterPath path;
    // A radius of half the height makes the ends semicircles when the rectangle is at least as
    // wide as it is high.
    path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    return path;
}

} // namespace

QBrush CardFill::brush(const QRectF& rect) const {
    if (top == bottom)
        return top;
    // The gradient runs in the painter's coordinates, so `rect` must be where the content is
    // actually painted, not a rectangle at the origin.
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

CardBlock textBlock(const TextSpec& textSpec, double width) {
    const FittedText fitted =
        fitText(textSpec.text, textSpec.font, width, textSpec.maxLines, textSpec.minScale);
    const QSizeF size = fitted.size;
    const Qt::Alignment alignment =
        textSpec.alignment == CardAlignment::centre ? Qt::AlignHCenter : Qt::AlignLeft;
    // The fitted lines are kept for painting, so the text is measured for its width only once. The
    // block is as wide as its widest line, so centring shows only between lines of different
    // length.
    return {size, [textSpec, fitted, size, alignment](QPainter& painter, const QPointF& at) {
                const QRectF rect(at, size);
                // One drawing serves both the shadow layers and the text itself. The brush is made
                // here because its gradient depends on `at`, which is known only when painting.
                const auto draw = [&](QPainter& target) {
                    drawFittedText(target, fitted, at, size.width(), alignment, textSpec.fill.brush(rect));
                };
                // Shadows go first, in list order, so that the text lies over them.
                for (const CardShadow& shadow : textSpec.shadows)
                    paintShadow(painter, rect, shadow, draw);
                draw(painter);
            }};
}

CardBlock symbolBlock(const QString& name, double size, const QBrush& brush) {
    return {QSizeF(size, size), [name, size, brush](QPainter& painter, const QPointF& at) {
                SymbolIcon::paintSymbol(&painter, name, QRectF(at, QSizeF(size, size)), brush);
            }};
}

CardBlock appIconBlock(const ShareCardView& card, const QString& name, const QString& colorHex,
                       const std::optional<QByteArray>& iconData, double size) {
    // Decoded once here rather than at each painting; missing data is passed on as an empty array.
    const QImage image = AppIconPainter::decodeIcon(iconData.value_or(QByteArray()));
    const bool boldOutline = card.options().style == ShareStyle::bold;
    // Bold cards and dark ones are drawn in the dark scheme, whose primary colour is white.
    const bool darkScheme = boldOutline || card.options().dark;
    const QColor hairline = withOpacity(darkScheme ? QColor(Qt::white) : QColor(Qt::black), 0.08);
    return {QSizeF(size, size), [=](QPainter& painter, const QPointF& at) {
                const QRectF square(at, QSizeF(size, size));
                const double radius = 0.2237 * size;
                AppIconPainter::paintIcon(&painter, square, name, colorHex, image, radius, hairline);
                if (!boldOutline)
                    return;
                // Laid over the icon and stroked inside its edge; the 2-point floor is not scaled.
                const double line = std::max(0.04 * size, 2.0);
                // With size 40, 0.04 × 40 is 1.6, so the line is 2 points; with size 100 it is 4.
                painter.save();
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(QPen(withOpacity(Qt::white, 0.85), line));
                // Without this the painter's current brush could fill the shape and cover the
                // icon.
                painter.setBrush(Qt::NoBrush);
                // A pen is centred on its path, so moving the path in by half the line keeps the
                // stroke within the square. The radius shrinks by the same amount to stay
                // concentric with the icon's corner: for size 100, 22.37 becomes 20.37.
                const QRectF inside = square.adjusted(line / 2, line / 2, -line / 2, -line / 2);
                painter.drawRoundedRect(inside, radius - line / 2, radius - line / 2);
                painter.restore();
            }};
}

CardBlock capsule(const CardBlock& content, double horizontal, double vertical, const QColor& fill,
                  const QColor& outline, double lineWidth) {
    const CardBlock inner = padded(content, horizontal, vertical, horizontal, vertical);
    return {inner.size, [inner, fill, outline, lineWidth](QPainter& painter, const QPointF& at) {
                const QRectF rect(at, inner.size);
                painter.save();
                painter.setRenderHint(QPainter::Antialiasing);
                painter.fillPath(capsulePath(rect), fill);
                // The width is tested too because Qt draws a pen of width 0 as a one-pixel line,
                // not as nothing.
                if (outline.alphaF() > 0 && lineWidth > 0)
                    painter.strokePath(capsulePath(rect.adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2,
                                                                 -lineWidth / 2)),
                                       QPen(outline, lineWidth));
                // Restored before the content is painted, so it starts with the caller's painter
                // state and lies over the fill and outline.
                painter.restore();
                inner.paint(painter, at);
            }};
}

namespace {

// A symbol before a text, in one colour, as a label shows them.
CardBlock label(const QString& symbol, const QString& text, const QFont& font, const QColor& color,
                double spacing) {
    // The font needs a size set in pixels, since QFont reports -1 for one set in points. A
    // negative spacing asks for 0.4 of that size, so 24 pixels give 9.6. The width of 1e6 in
    // effect leaves the text unlimited.
    QList<CardBlock> parts;
    const double symbolSize = font.pixelSize() * 0.95;
    if (!symbol.isEmpty())
        parts.append(symbolBlock(symbol, symbolSize, color));
    parts.append(textBlock({text, font, CardFill::solid(color)}, 1e6));
    return row(parts, spacing < 0 ? font.pixelSize() * 0.4 : spacing);
}

} // namespace

// Picks one of three looks: an accent dot before plain text for minimal, where `symbol` is not
// used; a translucent white capsule for bold and orchard; and a capsule tinted with the accent for
// the styles that leave the switch.
CardBlock headlinePill(const ShareCardView& card, const QString& text, const QString& symbol) {
    const double u = card.u();
    const QString upper = text.toUpper();
    const bool dark = card.options().dark;
    switch (card.options().style) {
    case ShareStyle::minimal: {
        const double dot = 14 * u;
        const QColor accent = card.accent();
        const CardBlock circle{QSizeF(dot, dot), [dot, accent](QPainter& painter, const QPointF& at) {
                                   painter.save();
                                   painter.setRenderHint(QPainter::Antialiasing);
                                   painter.setPen(Qt::NoPen);
                                   painter.setBrush(accent);
                                   painter.drawEllipse(QRectF(at, QSizeF(dot, dot)));
                                   painter.restore();
                               }};
        return row({circle, textBlock({upper, cardFont(24 * u, QFont::Bold, 3 * u),
                                       CardFill::solid(withOpacity(card.ink(), 0.62))},
                                      1e6)},
                   14 * u);
    }
    case ShareStyle::bold:
    case ShareStyle::orchard: {
        // Bold cards count as dark whatever the option says, so they get the weaker white.
        const bool faint = card.options().style == ShareStyle::bold || dark;
        const CardBlock content =
            label(symbol, upper, cardFont(24 * u, QFont::ExtraBold, 3 * u), card.ink(), -1);
        return capsule(content, 24 * u, 12 * u, withOpacity(Qt::white, faint ? 0.16 : 0.5),
                       withOpacity(Qt::white, faint ? 0.3 : 0.7), 1.5 * u);
    }
    case ShareStyle::celebrate:
    case ShareStyle::receipt:
        break;
    }
    const QColor accent = card.accent();
    const bool negative = card.showsNegativeSale();
    // Ink replaces the accent for a negative sale. Otherwise the accent is mixed with white on
    // dark cards and black on light ones, setting the text apart from a capsule of the same
    // accent.
    const QColor color =
        negative ? withOpacity(card.ink(), 0.75)
                 : (dark ? mixedColor(accent, Qt::white, 0.55) : mixedColor(accent, Qt::black, 0.2));
    const CardBlock content = label(symbol, upper, cardFont(24 * u, QFont::ExtraBold, 3 * u), color, -1);
    return capsule(content, 24 * u, 12 * u, withOpacity(accent, negative ? 0.18 : 0.2),
                   withOpacity(accent, 0.45), 1.5 * u);
}

CardBlock metaChip(const ShareCardView& card, const ChipContent& content) {
    const double u = card.u();
    const bool minimal = card.options().style == ShareStyle::minimal;
    const QColor color = withOpacity(card.ink(), minimal ? 0.62 : 0.85);
    const QFont font = content.font.value_or(cardFont(26 * u, minimal ? QFont::Medium : QFont::DemiBold));
    QList<CardBlock> parts;
    // An icon wins over a symbol when both are given.
    if (content.icon)
        parts.append(*content.icon);
    else if (!content.symbol.isEmpty())
        parts.append(symbolBlock(content.symbol, font.pixelSize() * 0.95, color));
    const double spacing = content.spacing > 0 ? content.spacing : font.pixelSize() * 0.4;
    // The 44 is the capsule's padding of 22 on both sides and must change with it. With u = 1, a
    // 26-pixel font, a maximum of 300 and a symbol, the text gets 300 - 44 - 24.7 - 10.4 = 220.9.
    double textWidth = content.maxWidth - (minimal ? 0 : 44 * u);
    for (const CardBlock& part : parts)
        textWidth -= part.size.width() + spacing;
    // The floor of 1 keeps the width positive when the other parts use up the chip. The text keeps
    // its font size and is elided if too long.
    parts.append(textBlock({content.text, font, CardFill::solid(color)}, std::max(textWidth, 1.0)));
    const CardBlock inner = row(parts, spacing);
    if (minimal)
        return inner;
    QColor fill, outline;
    const bool dark = card.options().dark;
    switch (card.options().style) {
    case ShareStyle::orchard:
        fill = withOpacity(Qt::white, dark ? 0.12 : 0.5);
        outline = withOpacity(Qt::white, dark ? 0.12 : 0.6);
        break;
    case ShareStyle::bold:
        fill = withOpacity(Qt::white, 0.16);
        outline = withOpacity(Qt::white, 0.12);
        break;
    // Minimal has already returned, so this serves the remaining styles with tints of the ink.
    default:
        fill = withOpacity(card.ink(), dark ? 0.08 : 0.06);
        outline = withOpacity(card.ink(), 0.12);
        break;
    }
    return capsule(inner, 22 * u, 11 * u, fill, outline, 1.5 * u);
}

QFont amountFont(const ShareCardView& card, double size) {
    // Minimal sets amounts slightly smaller and lighter: a size of 100 becomes 94.
    if (card.options().style == ShareStyle::minimal)
        return cardFont(0.94 * size, QFont::Bold);
    return cardFont(size, QFont::ExtraBold);
}

CardFill amountStyle(const ShareCardView& card, bool negative) {
    const QColor ink = card.ink();
    // Tested before the styles, so a negative amount is never given a gradient.
    if (negative)
        return CardFill::solid(withOpacity(ink, 0.85));
    if (card.options().style == ShareStyle::celebrate)
        return {ink, mixedColor(card.accent(), ink, card.options().dark ? 0.35 : 0.15)};
    if (card.options().style == ShareStyle::orchard && card.options().dark)
        return {Qt::white, mixedColor(CardColors::gold(), Qt::white, 0.35)};
    return CardFill::solid(ink);
}
