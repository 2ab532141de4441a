/*
 * Lays out and draws the sale card, for the live item and for still images alike. The constructor
 * decodes the icons once; paint() then places the optional badge row, the icons, the flag at the
 * right and two lines of text between them. The headline is worked out first and then fitted to
 * the width the icons and flag leave. render() wraps paint() with a rounded background in a new
 * image. The flag cache is shared by all painters.
 */
#include "alerts/salecardpainter.h"

#include "core/fanout/islanditemtotal.h"
#include "design/appiconpainter.h"
#include "design/symbolicon.h"
#include "design/typography.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double reversalTextOpacity = 0.65;
constexpr double heroSize = 30;
// The card's icons have the app-icon corners of Apple platforms.
constexpr double appIconRadius = 0.2237;

// Keeps `saturation` of each pixel's colour and mixes the rest towards its grey.
void desaturate(QImage& image, double saturation) {
    // Rows are read as 32-bit pixels with plain, not premultiplied, colour. At saturation 0.2 pure
    // red (255, 0, 0) has a grey of 76.2 and becomes (112, 61, 61); alpha is kept.
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const double grey = 0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel);
            const auto mix = [&](int channel) {
                return int(std::lround(grey + saturation * (channel - grey)));
            };
            line[x] = qRgba(mix(qRed(pixel)), mix(qGreen(pixel)), mix(qBlue(pixel)), qAlpha(pixel));
        }
    }
}

QColor withOpacity(QColor color, double opacity) {
    // Multiplies the colour's own alpha: 0.5 at opacity 0.65 gives 0.325.
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

// The hero font at the size that fits `width`, down to 60 % of it; the caller elides what still does not.
// The size stays in pixels, the unit the design's fonts are set in.
QFont fittedHeroFont(const QString& text, double width) {
    const QFont font = Typography::font(heroSize, QFont::Bold);
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    // Empty text measures 0 and returns here, before the division below.
    if (natural <= width || natural <= 0)
        return font;
    const double smallest = std::ceil(heroSize * 0.6);
    // Text 200 wide in a width of 150 starts at floor(22.5) = 22. At 400 wide the result would be
    // 11, so the lower limit of 18 applies.
    double size = std::max(smallest, std::floor(heroSize * width / natural));
    QFont fitted = Typography::font(size, QFont::Bold);
    // Glyph advances do not scale exactly with the size.
    while (size > smallest && QFontMetricsF(fitted).horizontalAdvance(text) > width)
        fitted = Typography::font(--size, QFont::Bold);
    return fitted;
}

// A flag drawn once per text and pixel ratio: colour emoji glyphs are scaled bitmaps, the dearest part of
// the card to draw.
const QImage& flagImage(const QString& flag, const QFont& font, qreal ratio) {
    static QHash<std::pair<QString, qreal>, QImage> images;
    // The font is not part of the key. That holds as long as callers use one font, as
    // flagPicture() does; a second font would get the first one's picture.
    const auto key = std::pair(flag, ratio);
    if (const auto found = images.constFind(key); found != images.constEnd())
        return *found;
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(flag), metrics.height());
    QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                               QPainter::SmoothPixmapTransform);
        painter.setFont(font);
        painter.drawText(QRectF(QPointF(0, 0), size), Qt::AlignCenter | Qt::TextSingleLine, flag);
    }
    // The reference points into the hash, and a later insertion may move it, so use it before
    // asking for another flag or ratio.
    return *images.insert(key, image);
}

} // namespace

SaleCardPainter::SaleCardPainter(IslandCard card)
    : m_card(std::move(card))
    , m_icons(m_card.icons()) {
    // Keeps the decoded images in the order of m_icons; paintIcons() reads both lists by the same
    // index.
    for (const IslandCardIcon& icon : m_icons)
        m_iconImages.append(AppIconPainter::decodeIcon(icon.iconData));
}

QString SaleCardPainter::headline(const State& state) const {
    const std::optional<IslandItem>& item = m_card.item();
    // Without an item, before the reveal and once the roll is over, the card's own wording
    // applies.
    if (!item || !state.revealed || state.rollProgress >= 1)
        return m_card.headline(state.revealed, state.privacy);
    // Asked for without privacy, as a masked amount could not match the formatted total below.
    const QString finalText = m_card.headline(true, false);
    const Money total = islandItemTotal(*item);
    // "Trial" and "Canceled" do not roll.
    if (finalText != total.formatted({.showSign = true}))
        return m_card.headline(true, state.privacy);
    // The roll runs in whole minor units: a total of 499 at progress 0.5 shows 250. Negative
    // progress counts as 0.
    const Money shown{qint64(std::llround(double(total.minor) * std::max(0.0, state.rollProgress))),
                      total.currency};
    const QString text = shown.formatted({.showSign = true});
    // Masks the rolling amount too, so privacy also holds during the animation.
    return state.privacy ? maskedAmount(text) : text;
}

double SaleCardPainter::iconAreaWidth() const {
    return m_icons.size() > 1 ? 50 : 44;
}

// Null when the card has no flag; otherwise a pointer into the shared cache, not owned by the
// caller.
const QImage* SaleCardPainter::flagPicture(qreal ratio) const {
    const std::optional<QString> flag = m_card.flag();
    return flag ? &flagImage(*flag, Typography::font(22, QFont::Normal), ratio) : nullptr;
}

double SaleCardPainter::flagWidth(const QImage* flagPicture) {
    // Includes the gap of 12 between text and flag, so a card without a flag gives the text the
    // full width.
    return flagPicture ? flagPicture->deviceIndependentSize().width() + 12 : 0;
}

// Must arrive at the same text width as paint(). With one icon and no flag, a content width of 300
// leaves 300 - 44 - 12 = 244. Text still too wide at the smallest size is elided.
SaleCardPainter::FittedHeadline SaleCardPainter::fitHeadline(double contentWidth, const State& state,
                                                             qreal ratio) const {
    const double textWidth =
        std::max(0.0, contentWidth - iconAreaWidth() - 12 - flagWidth(flagPicture(ratio)));
    const QString text = headline(state);
    const QFont font = fittedHeroFont(text, textWidth);
    return {font, QFontMetricsF(font).elidedText(text, Qt::ElideRight, textWidth)};
}

void SaleCardPainter::paintIcons(QPainter* painter, const QRectF& area, qreal ratio) const {
    const QColor outline(0, 0, 0, 20);
    for (qsizetype i = 0; i < m_icons.size(); ++i) {
        const IslandCardIcon& icon = m_icons[i];
        // Each icon is centred on the area's height and then moved by its own offset.
        const QRectF square(area.left() + icon.offset.x(),
                            area.center().y() - icon.size / 2 + icon.offset.y(), icon.size, icon.size);
        if (!m_card.reversal()) {
            AppIconPainter::paintIcon(painter, square, icon.name, icon.colorHex, m_iconImages[i],
                                      appIconRadius * square.width(), outline);
            continue;
        }
        // A refunded sale's icon is greyed.
        QImage image((square.size() * ratio).toSize(), QImage::Format_ARGB32);
        // This image format keeps colours unpremultiplied, as desaturate() needs.
        image.fill(Qt::transparent);
        {
            QPainter iconPainter(&image);
            // The image has no pixel ratio yet, so the painter scales points to pixels itself. The
            // ratio is set after the greying, so that the image is drawn at its size in points.
            iconPainter.scale(ratio, ratio);
            AppIconPainter::paintIcon(&iconPainter, QRectF(QPointF(0, 0), square.size()), icon.name,
                                      icon.colorHex, m_iconImages[i], appIconRadius * square.width(),
                                      outline);
        }
        desaturate(image, 0.2);
        image.setDevicePixelRatio(ratio);
        painter->drawImage(square.topLeft(), image);
    }
}

void SaleCardPainter::paint(QPainter* painter, const QRectF& rect, const State& state, qreal ratio) const {
    if (!m_card.hasItem())
        return;
    // Paired with the restore at the end, so the caller's font, pen and hints survive.
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                            QPainter::SmoothPixmapTransform);

    const QFont badgeFont = Typography::font(13, QFont::DemiBold);
    const QFont subtitleFont = Typography::font(12, QFont::Medium);
    const std::optional<std::pair<QString, QString>> badge = m_card.badge();
    const double badgeHeight = badge ? QFontMetricsF(badgeFont).height() : 0;
    const double rowHeight = 44;
    const double contentHeight = badge ? badgeHeight + 8 + rowHeight : rowHeight;
    // Centres the content: 44 in a height of 60 starts 8 down. Content taller than the rectangle
    // starts at its top and runs over the bottom.
    double top = rect.top() + std::max(0.0, (rect.height() - contentHeight) / 2);

    if (badge) {
        const QColor color = m_card.badgeColor();
        const QRectF symbol(rect.left(), top + (badgeHeight - 14) / 2, 14, 14);
        SymbolIcon::paintSymbol(painter, badge->second, symbol, color);
        painter->setFont(badgeFont);
        painter->setPen(color);
        const QRectF title(symbol.right() + 5, top, rect.width() - symbol.width() - 5, badgeHeight);
        painter->drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          QFontMetricsF(badgeFont).elidedText(badge->first, Qt::ElideRight, title.width()));
        // The same gap of 8 is counted in contentHeight; change both together or the card is no
        // longer centred.
        top += badgeHeight + 8;
    }

    const double iconWidth = iconAreaWidth();
    paintIcons(painter, QRectF(rect.left(), top, iconWidth, rowHeight), ratio);

    // The pointer stays valid through fitHeadline() below, which looks up the same flag and ratio
    // and so inserts nothing.
    const QImage* flagPicture = this->flagPicture(ratio);
    if (flagPicture) {
        const QSizeF size = flagPicture->deviceIndependentSize();
        painter->drawImage(QPointF(rect.right() - size.width(), top + (rowHeight - size.height()) / 2),
                           *flagPicture);
    }

    const double textLeft = rect.left() + iconWidth + 12;
    const double textWidth = std::max(0.0, rect.right() - flagWidth(flagPicture) - textLeft);
    const FittedHeadline hero = fitHeadline(rect.width(), state, ratio);
    const QFontMetricsF heroMetrics(hero.font);
    const QFontMetricsF subtitleMetrics(subtitleFont);
    const double linesHeight = heroMetrics.height() + 2 + subtitleMetrics.height();
    // Centres both lines as a block beside the icons. Lines taller than the row stick out equally
    // above and below.
    const double linesTop = top + (rowHeight - linesHeight) / 2;

    painter->setFont(hero.font);
    painter->setPen(m_card.reversal() ? withOpacity(state.foreground, reversalTextOpacity)
                                      : state.foreground);
    painter->drawText(QRectF(textLeft, linesTop, textWidth, heroMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, hero.text);

    painter->setFont(subtitleFont);
    painter->setPen(withOpacity(state.foreground, 0.65));
    painter->drawText(
        QRectF(textLeft, linesTop + heroMetrics.height() + 2, textWidth, subtitleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        subtitleMetrics.elidedText(m_card.subtitle(), Qt::ElideRight, textWidth));
    painter->restore();
}

QImage SaleCardPainter::render(const QSizeF& size, const State& state, const QList<QBrush>& background,
                               qreal ratio) const {
    QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), size), 28, 28);
    // Later brushes cover earlier ones, so an opaque one belongs first.
    for (const QBrush& brush : background)
        painter.fillPath(shape, brush);
    // The margins leave 356 × 60 for the content of a 400 × 92 card. Coordinates are in points,
    // since the image carries the pixel ratio.
    paint(&painter, QRectF(QPointF(0, 0), size).adjusted(22, 16, -22, -16), state, ratio);
    return image;
}
