/*
 * Paints the vignette and caches its mesh: a new tint or size marks it stale, and updatePaintNode
 * rebuilds it only then.
 */
#include "alerts/celebration/vignetteitem.h"

#include "alerts/celebration/colouredmeshnode.h"

VignetteItem::VignetteItem(QQuickItem* parent)
    : QQuickItem(parent) {
    setFlag(ItemHasContents);
}

void VignetteItem::setTint(const QColor& tint) {
    if (tint == m_tint)
        return;
    m_tint = tint;
    m_stale = true;
    emit tintChanged();
    update();
}

void VignetteItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() == oldGeometry.size())
        return;
    m_stale = true;
    update();
}

QSGNode* VignetteItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    // A null `old` forces a rebuild even when nothing is stale, since there is no node to reuse.
    if (old && !m_stale)
        return old;
    m_stale = false;
    m_mesh.build(m_tint, size());
    return colouredMeshNode(old, m_mesh.vertices, m_mesh.indices);
}
