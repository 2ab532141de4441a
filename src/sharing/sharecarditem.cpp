#include "sharing/sharecarditem.h"

#include "sharing/sharecardrenderer.h"

#include <QPainter>

ShareCardItem::ShareCardItem(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void ShareCardItem::setCard(const ShareRequest& request, const ShareOptions& options,
                            const ShareCardContext& context) {
    m_request = request;
    m_options = options;
    m_context = context;
    update();
}

void ShareCardItem::paint(QPainter* painter) {
    if (!m_request || !m_context)
        return;
    const QSizeF card(cardSize(m_options.format));
    const double scale = std::min(width() / card.width(), height() / card.height());
    if (scale <= 0)
        return;
    painter->save();
    painter->scale(scale, scale);
    ShareCardRenderer(*m_request, m_options, *m_context).paint(*painter);
    painter->restore();
}
