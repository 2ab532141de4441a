#include "design/symbolicon.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSvgRenderer>

#include <functional>

namespace {

const QHash<QString, QString>& bundledIcons() {
    static const QHash<QString, QString> icons = {
        {"plus", ":/symbols/list-add-symbolic.svg"},
        {"chevron.right", ":/symbols/go-next-symbolic.svg"},
        {"chevron.down", ":/symbols/go-down-symbolic.svg"},
        {"square.and.arrow.up", ":/symbols/send-to-symbolic.svg"},
        {"doc.on.doc", ":/symbols/edit-copy-symbolic.svg"},
        {"square.stack", ":/symbols/view-app-grid-symbolic.svg"},
        {"creditcard", ":/symbols/auth-smartcard-symbolic.svg"},
        {"tag", ":/symbols/user-bookmarks-symbolic.svg"},
        {"rectangle.grid.1x2", ":/symbols/view-grid-symbolic.svg"},
        {"list.bullet", ":/symbols/view-list-bullet-symbolic.svg"},
        {"line.3.horizontal.decrease.circle", ":/symbols/edit-clear-all-symbolic.svg"},
    };
    return icons;
}

using Drawing = std::function<void(QPainter*, const QRectF&, const QColor&)>;

void drawArrow(QPainter* painter, const QRectF& box, const QColor& color, bool up) {
    const double s = std::min(box.width(), box.height());
    const QRectF r(box.center().x() - s * 0.35, box.center().y() - s * 0.35, s * 0.7, s * 0.7);
    const QPointF tail = up ? r.bottomLeft() : r.topLeft();
    const QPointF head = up ? r.topRight() : r.bottomRight();
    const double dy = up ? 1 : -1;
    painter->setPen(QPen(color, std::max(1.2, s * 0.12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawLine(tail, head);
    QPainterPath barb;
    barb.moveTo(head.x() - r.width() * 0.62, head.y());
    barb.lineTo(head);
    barb.lineTo(head.x(), head.y() + dy * r.height() * 0.62);
    painter->drawPath(barb);
}

// A four-pointed star with concave sides.
QPainterPath sparkle(const QPointF& center, double radius) {
    QPainterPath path;
    const double waist = radius * 0.18;
    path.moveTo(center.x(), center.y() - radius);
    path.quadTo(center.x() + waist, center.y() - waist, center.x() + radius, center.y());
    path.quadTo(center.x() + waist, center.y() + waist, center.x(), center.y() + radius);
    path.quadTo(center.x() - waist, center.y() + waist, center.x() - radius, center.y());
    path.quadTo(center.x() - waist, center.y() - waist, center.x(), center.y() - radius);
    return path;
}

// A ring with a dot and a stem, the letter i.
void drawInfoCircle(QPainter* painter, const QRectF& box, const QColor& color) {
    const double s = std::min(box.width(), box.height());
    const QPointF c = box.center();
    const double line = std::max(1.0, s * 0.09);
    painter->setPen(QPen(color, line));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(c, s / 2 - line / 2, s / 2 - line / 2);
    painter->setPen(QPen(color, line * 1.2, Qt::SolidLine, Qt::RoundCap));
    painter->drawLine(QPointF(c.x(), c.y() - s * 0.02), QPointF(c.x(), c.y() + s * 0.24));
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawEllipse(QPointF(c.x(), c.y() - s * 0.2), line * 0.8, line * 0.8);
}

const QHash<QString, Drawing>& drawnSymbols() {
    static const QHash<QString, Drawing> symbols = {
        {"info.circle", &drawInfoCircle},
        {"arrow.up.right", [](QPainter* p, const QRectF& r, const QColor& c) { drawArrow(p, r, c, true); }},
        {"arrow.down.right",
         [](QPainter* p, const QRectF& r, const QColor& c) { drawArrow(p, r, c, false); }},
        {"sparkles",
         [](QPainter* p, const QRectF& r, const QColor& c) {
             const double s = std::min(r.width(), r.height());
             p->setPen(Qt::NoPen);
             p->setBrush(c);
             p->drawPath(sparkle({r.left() + s * 0.42, r.top() + s * 0.58}, s * 0.4));
             p->drawPath(sparkle({r.left() + s * 0.8, r.top() + s * 0.2}, s * 0.19));
             p->drawPath(sparkle({r.left() + s * 0.82, r.top() + s * 0.8}, s * 0.13));
         }},
    };
    return symbols;
}

} // namespace

SymbolIcon::SymbolIcon(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &SymbolIcon::changed, this, [this] { update(); });
}

void SymbolIcon::setName(const QString& name) {
    if (name == m_name)
        return;
    m_name = name;
    emit changed();
}

void SymbolIcon::setColor(const QColor& color) {
    if (color == m_color)
        return;
    m_color = color;
    emit changed();
}

bool SymbolIcon::known() const {
    return bundledIcons().contains(m_name) || drawnSymbols().contains(m_name);
}

QString SymbolIcon::iconResource(const QString& name) {
    return bundledIcons().value(name);
}

void SymbolIcon::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF box = boundingRect();
    if (const auto drawn = drawnSymbols().find(m_name); drawn != drawnSymbols().end()) {
        (*drawn)(painter, box, m_color);
        return;
    }
    const QString resource = iconResource(m_name);
    if (resource.isEmpty())
        return;
    // The icon set's symbols are single-colour shapes: render them, then recolour through their coverage.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    QImage image((box.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter icon(&image);
        QSvgRenderer renderer(resource);
        renderer.render(&icon, QRectF(QPointF(0, 0), image.size()));
        icon.setCompositionMode(QPainter::CompositionMode_SourceIn);
        icon.fillRect(image.rect(), m_color);
    }
    image.setDevicePixelRatio(ratio);
    painter->drawImage(box.topLeft(), image);
}
