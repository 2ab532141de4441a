/*
 * Feeds QML properties into the edge glow's mesh. Each setter drops unchanged values, stores the
 * new one in m_look and asks for a repaint; updatePaintNode then rebuilds the whole mesh from
 * m_look and the item's size.
 */
#include "alerts/celebration/edgeglowitem.h"

#include "alerts/celebration/colouredmeshnode.h"

EdgeGlowItem::EdgeGlowItem(QQuickItem* parent)
    : QQuickItem(parent) {
    // Without this flag Qt Quick never calls updatePaintNode.
    setFlag(ItemHasContents);
}

void EdgeGlowItem::setTurn(double turn) {
    if (turn == m_look.turn)
        return;
    m_look.turn = turn;
    emit changed();
    update();
}

void EdgeGlowItem::setPulse(double pulse) {
    if (pulse == m_look.pulse)
        return;
    m_look.pulse = pulse;
    emit changed();
    update();
}

QVariantList EdgeGlowItem::stops() const {
    QVariantList list;
    for (const QColor& color : m_look.stops)
        list.append(color);
    return list;
}

void EdgeGlowItem::setStops(const QVariantList& stops) {
    // Exactly four stops are kept: a list of six loses its last two, and a list of two leaves the
    // others as default, invalid colours.
    std::array<QColor, 4> colors;
    for (qsizetype i = 0; i < qsizetype(colors.size()) && i < stops.size(); ++i)
        colors[size_t(i)] = stops[i].value<QColor>();
    if (colors == m_look.stops)
        return;
    m_look.stops = colors;
    emit changed();
    update();
}

void EdgeGlowItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode* EdgeGlowItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    m_mesh.build(m_look, size());
    return colouredMeshNode(old, m_mesh.vertices, m_mesh.indices);
}
