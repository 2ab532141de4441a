/*
 * Draws a card in its own pixel coordinates and turns the result into an image or PNG bytes.
 * renderCardImage runs the renderer over a fresh image, encodeCardPNG compresses such an image,
 * and renderCardPNG chains the two. The renderer holds its own request, options and context, and
 * each painting method builds a ShareCardView from them for sizes and colours.
 */
#include "sharing/sharecardrenderer.h"

#include "sharing/cardbackgrounds.h"
#include "sharing/cardbodies.h"
#include "sharing/cardparts.h"
#include "sharing/receiptpaper.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>

ShareCardRenderer::ShareCardRenderer(ShareRequest request, ShareOptions options, ShareCardContext context)
    : m_request(std::move(request))
    , m_options(options)
    , m_context(std::move(context)) {}

void ShareCardRenderer::paint(QPainter& painter) const {
    const ShareCardView card(m_request, m_options);
    const QSizeF size = card.size();
    painter.save();
    // Intersecting keeps a clip the caller has set, such as the rounded corners of ShareCardItem;
    // replacing it would bring the square corners back.
    painter.setClipRect(QRectF(QPointF(0, 0), size), Qt::IntersectClip);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    paintCardBackground(painter, card);
    paintCardDecoration(painter, card);
    // The paper stands in for both body and footer, so this branch leaves early and has to restore
    // the painter itself.
    if (m_options.style == ShareStyle::receipt) {
        paintReceiptPaper(painter, card, m_context);
        painter.restore();
        return;
    }
    const double u = card.u();
    const double vertical = (card.isStory() ? 160 : 56) * u;
    // The area left for the body. A square card with a footer has u = 1 and gets 936 × 928 at (72,
    // 56), the height being 1080 - 112 - 40; a landscape one has u = 0.78125 and gets 1087.5 ×
    // 556.25.
    const QRectF inside(72 * u, vertical, size.width() - 144 * u,
                        size.height() - 2 * vertical - (m_options.showFooter ? 40 * u : 0));
    std::optional<CardBlock> body;
    switch (m_options.shareTemplate) {
    case ShareTemplate::sale:
        body = saleBody(card, m_context, inside.width());
        break;
    case ShareTemplate::milestone:
        body = milestoneBody(card, inside.width());
        break;
    case ShareTemplate::recap:
        body = recapBody(card, m_context, inside.width());
        break;
    }
    if (body) {
        const bool leading =
            m_options.style == ShareStyle::minimal || m_options.shareTemplate == ShareTemplate::recap;
        paintPlaced(painter, *body, inside, leading ? CardAlignment::leading : CardAlignment::centre);
    }
    if (m_options.showFooter)
        paintFooter(painter);
    painter.restore();
}

// Builds the footer from the inside out, icon and text, then row, padding and capsule, and paints
// only the outermost block, whose size decides where it goes.
void ShareCardRenderer::paintFooter(QPainter& painter) const {
    const ShareCardView card(m_request, m_options);
    const double u = card.u();
    const bool minimal = m_options.style == ShareStyle::minimal;
    const bool bold = m_options.style == ShareStyle::bold;
    const QColor ink = card.ink();
    const QFont font = cardFont(24 * u, QFont::DemiBold);

    const double iconSize = 50 * u;
    // The block reports 38 u but the SVG is drawn 50 u wide, moved up and left by 6 u so that it
    // overhangs equally on all sides (38 + 2 × 6 = 50). The lambda captures by value, so it does
    // not depend on these locals when it is called.
    const CardBlock icon{QSizeF(38 * u, 38 * u), [iconSize, u](QPainter& p, const QPointF& at) {
                             QSvgRenderer renderer(QStringLiteral(":/sharing/pennyloft.svg"));
                             renderer.render(&p,
                                             QRectF(at - QPointF(6 * u, 6 * u), QSizeF(iconSize, iconSize)));
                         }};
    const CardBlock madeWith = textBlock(
        {QStringLiteral("Made with "), font, CardFill::solid(withOpacity(ink, bold ? 0.78 : 0.62))}, 1e6);
    const CardBlock name = textBlock({QStringLiteral("Pennyloft"), font, CardFill::solid(ink)}, 1e6);
    const CardBlock content = row({icon, row({madeWith, name}, 0)}, 12 * u);

    const bool orchardLight = m_options.style == ShareStyle::orchard && !m_options.dark;
    const QColor chipColor = orchardLight ? withOpacity(Qt::white, 0.55)
                                          : withOpacity(ink, (m_options.dark || bold) ? 0.08 : 0.05);
    // Minimal drops the side padding and makes both capsule colours transparent, so the same
    // blocks give a bare line of text.
    const CardBlock padding = padded(content, minimal ? 0 : 8 * u, 8 * u, minimal ? 0 : 22 * u, 8 * u);
    const CardBlock chip = capsule(padding, 0, 0, minimal ? QColor(Qt::transparent) : chipColor,
                                   minimal ? QColor(Qt::transparent) : withOpacity(ink, 0.1), 1.5 * u);

    const QSizeF size = card.size();
    const double bottom = (card.isStory() ? 96 : 34) * u;
    // Minimal starts at the same 72 u margin as the body's area, so the two line up on the left.
    const double x = minimal ? 72 * u : (size.width() - chip.size.width()) / 2;
    // Placed from the bottom edge upwards, so a taller chip grows towards the body: on a square
    // card its lower edge stays at 1080 - 34 = 1046.
    chip.paint(painter, QPointF(x, size.height() - bottom - chip.size.height()));
}

QImage renderCardImage(const ShareRequest& request, const ShareOptions& options,
                       const ShareCardContext& context) {
    QImage image(cardSize(options.format), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    image.setColorSpace(QColorSpace::SRgb);
    // A new QImage has undefined pixels, and painting blends over what is there, so it is cleared
    // first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ShareCardRenderer(request, options, context).paint(painter);
    painter.end();
    return image;
}

QByteArray encodeCardPNG(const QImage& card) {
    // Every style fills the whole card, so the file needs no alpha channel.
    const QImage image = card.convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    // The buffer writes straight into `bytes`, which is declared first so that it outlives the
    // buffer.
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    QImageWriter writer(&buffer, "png");
    // zlib's fastest levels: a card is written while the user waits, and the file is hardly larger.
    writer.setQuality(80);
    if (!writer.write(image))
        return {};
    return bytes;
}

QByteArray renderCardPNG(const ShareRequest& request, const ShareOptions& options,
                         const ShareCardContext& context) {
    return encodeCardPNG(renderCardImage(request, options, context));
}
