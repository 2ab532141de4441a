/*
 * Fits a card of fixed pixel size into whatever size the item has. setCard stores the inputs and
 * asks for a repaint, and paint later scales, clips and hands over to ShareCardRenderer.
 */
#include "sharing/sharecarditem.h"

#include "sharing/sharecardrenderer.h"

#include <QPainter>
#include <QPainterPath>

ShareCardItem::ShareCardItem(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void ShareCardItem::setCard(const ShareRequest& request, const ShareOptions& options,
                            const ShareCardContext& context) {
    const QSizeF before = cardSize();
    m_request = request;
    m_options = options;
    m_context = context;
    // Only the first card or a format of another size gets past this check; a new style or colour
    // just repaints.
    if (cardSize() != before)
        emit cardSizeChanged();
    update();
}

QSizeF ShareCardItem::cardSize() const {
    return m_request ? QSizeF(::cardSize(m_options.format)) : QSizeF();
}

void ShareCardItem::setCornerRadius(qreal radius) {
    if (qFuzzyCompare(radius, m_cornerRadius))
        return;
    m_cornerRadius = radius;
    emit cornerRadiusChanged();
    update();
}

void ShareCardItem::paint(QPainter* painter) {
    if (!m_request || !m_context)
        return;
    const QSizeF card = cardSize();
    // The smaller ratio keeps the whole card visible: a 1080 × 1080 card in a 540 × 270 item gets
    // min(0.5, 0.25) = 0.25 and is centred with 135 points free on each side.
    const double scale = std::min(width() / card.width(), height() / card.height());
    if (scale <= 0)
        return;
    painter->save();
    painter->translate((width() - card.width() * scale) / 2, (height() - card.height() * scale) / 2);
    if (m_cornerRadius > 0) {
        QPainterPath clip;
        // Clipped before the painter is scaled, as the radius would otherwise shrink with the
        // card.
        clip.addRoundedRect(QRectF(QPointF(), card * scale), m_cornerRadius, m_cornerRadius);
        painter->setClipPath(clip);
    }
    painter->scale(scale, scale);
    ShareCardRenderer(*m_request, m_options, *m_context).paint(*painter);
    painter->restore();
}
