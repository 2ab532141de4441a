/*
 * Loads the named SVG from the resources at each paint and stretches it to the item's bounds; an
 * invalid one paints nothing.
 */
#include "app/screensymbol.h"

#include <QPainter>
#include <QSvgRenderer>

ScreenSymbol::ScreenSymbol(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setImplicitSize(16, 16);
}

void ScreenSymbol::setName(const QString& name) {
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged();
    // Without this the former symbol would stay on screen.
    update();
}

void ScreenSymbol::paint(QPainter* painter) {
    QSvgRenderer renderer(QStringLiteral(":/app/symbols/") + m_name + QStringLiteral(".svg"));
    if (renderer.isValid())
        renderer.render(painter, QRectF(0, 0, width(), height()));
}
