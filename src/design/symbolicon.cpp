#include "design/symbolicon.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSvgRenderer>

#include <cmath>
#include <functional>

namespace {

const QHash<QString, QString>& bundledIcons() {
    static const QHash<QString, QString> icons = {
        {"plus", ":/symbols/list-add-symbolic.svg"},
        {"chevron.right", ":/symbols/go-next-symbolic.svg"},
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

// A cup on a stem and base.
void drawTrophy(QPainter* painter, const QRectF& box, const QColor& color) {
    const double s = std::min(box.width(), box.height());
    const QPointF o(box.center().x() - s / 2, box.center().y() - s / 2);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    QPainterPath cup;
    cup.moveTo(o.x() + s * 0.22, o.y() + s * 0.08);
    cup.lineTo(o.x() + s * 0.78, o.y() + s * 0.08);
    cup.cubicTo(o.x() + s * 0.78, o.y() + s * 0.5, o.x() + s * 0.64, o.y() + s * 0.62, o.x() + s * 0.5,
                o.y() + s * 0.62);
    cup.cubicTo(o.x() + s * 0.36, o.y() + s * 0.62, o.x() + s * 0.22, o.y() + s * 0.5, o.x() + s * 0.22,
                o.y() + s * 0.08);
    painter->drawPath(cup);
    painter->drawRect(QRectF(o.x() + s * 0.45, o.y() + s * 0.6, s * 0.1, s * 0.2));
    painter->drawRoundedRect(QRectF(o.x() + s * 0.3, o.y() + s * 0.8, s * 0.4, s * 0.12), s * 0.03, s * 0.03);
    painter->setPen(QPen(color, s * 0.07));
    painter->setBrush(Qt::NoBrush);
    painter->drawArc(QRectF(o.x() + s * 0.06, o.y() + s * 0.14, s * 0.3, s * 0.28), 90 * 16, 180 * 16);
    painter->drawArc(QRectF(o.x() + s * 0.64, o.y() + s * 0.14, s * 0.3, s * 0.28), 270 * 16, 180 * 16);
}

// A flag on a pole, checkered when `squares` is set.
void drawFlag(QPainter* painter, const QRectF& box, const QColor& color, bool squares) {
    const double s = std::min(box.width(), box.height());
    const QPointF o(box.center().x() - s / 2, box.center().y() - s / 2);
    painter->setPen(QPen(color, s * 0.09, Qt::SolidLine, Qt::RoundCap));
    painter->drawLine(QPointF(o.x() + s * 0.18, o.y() + s * 0.08),
                      QPointF(o.x() + s * 0.18, o.y() + s * 0.94));
    const QRectF cloth(o.x() + s * 0.22, o.y() + s * 0.1, s * 0.64, s * 0.46);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    if (!squares) {
        painter->drawRect(cloth);
        return;
    }
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(color, s * 0.05));
    painter->drawRect(cloth);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    const double cell = cloth.width() / 4;
    for (int row = 0; row < 3; ++row)
        for (int column = row % 2; column < 4; column += 2)
            painter->drawRect(QRectF(cloth.x() + column * cell, cloth.y() + row * cloth.height() / 3, cell,
                                     cloth.height() / 3));
}

// Half a sun over the horizon.
void drawSunrise(QPainter* painter, const QRectF& box, const QColor& color) {
    const double s = std::min(box.width(), box.height());
    const QPointF c(box.center().x(), box.center().y() + s * 0.18);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawChord(QRectF(c.x() - s * 0.26, c.y() - s * 0.26, s * 0.52, s * 0.52), 0, 180 * 16);
    painter->setPen(QPen(color, s * 0.08, Qt::SolidLine, Qt::RoundCap));
    painter->drawLine(QPointF(box.center().x() - s * 0.46, c.y() + s * 0.06),
                      QPointF(box.center().x() + s * 0.46, c.y() + s * 0.06));
    for (int ray = 0; ray < 5; ++ray) {
        const double angle = M_PI * (0.1 + 0.2 * ray);
        const QPointF direction(std::cos(angle), -std::sin(angle));
        painter->drawLine(c + direction * s * 0.34, c + direction * s * 0.44);
    }
}

const QHash<QString, Drawing>& drawnSymbols() {
    static const QHash<QString, Drawing> symbols = {
        {"info.circle", &drawInfoCircle},
        {"trophy.fill", &drawTrophy},
        {"flag.checkered", [](QPainter* p, const QRectF& r, const QColor& c) { drawFlag(p, r, c, true); }},
        {"flag.pattern.checkered.2.crossed",
         [](QPainter* p, const QRectF& r, const QColor& c) { drawFlag(p, r, c, true); }},
        {"sunrise.fill", &drawSunrise},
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
    paintSymbol(painter, m_name, boundingRect(), m_color,
                window() ? window()->effectiveDevicePixelRatio() : 1.0);
}

void SymbolIcon::paintSymbol(QPainter* painter, const QString& name, const QRectF& box, const QColor& color,
                             qreal ratio) {
    painter->setRenderHint(QPainter::Antialiasing);
    if (const auto drawn = drawnSymbols().find(name); drawn != drawnSymbols().end()) {
        painter->save();
        (*drawn)(painter, box, color);
        painter->restore();
        return;
    }
    const QString resource = iconResource(name);
    if (resource.isEmpty())
        return;
    // The icon set's symbols are single-colour shapes: render them, then recolour through their coverage.
    QImage image((box.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter icon(&image);
        QSvgRenderer renderer(resource);
        renderer.render(&icon, QRectF(QPointF(0, 0), image.size()));
        icon.setCompositionMode(QPainter::CompositionMode_SourceIn);
        icon.fillRect(image.rect(), color);
    }
    image.setDevicePixelRatio(ratio);
    painter->drawImage(box.topLeft(), image);
}
