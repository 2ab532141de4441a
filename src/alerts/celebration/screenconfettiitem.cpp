/*
 * Paints the confetti for the current seed, colours and time. The setters only store a changed
 * value and schedule a repaint; updatePaintNode fetches the pieces, rebuilds the mesh and refills
 * the node.
 */
#include "alerts/celebration/screenconfettiitem.h"

#include "alerts/celebration/colouredmeshnode.h"

ScreenConfettiItem::ScreenConfettiItem(QQuickItem* parent)
    : QQuickItem(parent) {
    setFlag(ItemHasContents);
}

void ScreenConfettiItem::setSeed(const QString& seed) {
    // Text that is no valid UUID becomes a null one, which paints nothing.
    const QUuid uuid(seed);
    if (uuid == m_seed)
        return;
    m_seed = uuid;
    emit changed();
    update();
}

QVariantList ScreenConfettiItem::colors() const {
    QVariantList list;
    for (const QColor& color : m_colors)
        list.append(color);
    return list;
}

void ScreenConfettiItem::setColors(const QVariantList& colors) {
    QList<QColor> list;
    for (const QVariant& color : colors)
        list.append(color.value<QColor>());
    if (list == m_colors)
        return;
    m_colors = list;
    emit changed();
    update();
}

void ScreenConfettiItem::setTime(double time) {
    if (time == m_time)
        return;
    m_time = time;
    emit changed();
    update();
}

QSGNode* ScreenConfettiItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    if (m_seed.isNull() || m_colors.isEmpty()) {
        delete old;
        return nullptr;
    }
    // Passing the colour count keeps the pieces' indices within m_colors. While seed and count
    // stay the same, only the mesh is rebuilt.
    m_mesh.build(ScreenConfetti::makePieces(m_seed, int(m_colors.size())), m_colors, m_time, size());
    return colouredMeshNode(old, m_mesh.vertices, m_mesh.indices);
}
