#include "alerts/celebration/screenconfettiitem.h"

#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>

#include <cstring>

ScreenConfettiItem::ScreenConfettiItem(QQuickItem* parent)
    : QQuickItem(parent) {
    setFlag(ItemHasContents);
}

void ScreenConfettiItem::setSeed(const QString& seed) {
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
    m_mesh.build(ScreenConfetti::makePieces(m_seed, int(m_colors.size())), m_colors, m_time, size());
    auto* node = static_cast<QSGGeometryNode*>(old);
    if (!node) {
        node = new QSGGeometryNode;
        auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0, 0,
                                         QSGGeometry::UnsignedIntType);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGVertexColorMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
    }
    QSGGeometry* geometry = node->geometry();
    geometry->allocate(int(m_mesh.vertices.size()), int(m_mesh.indices.size()));
    if (!m_mesh.vertices.empty()) {
        std::memcpy(geometry->vertexDataAsColoredPoint2D(), m_mesh.vertices.data(),
                    m_mesh.vertices.size() * sizeof(QSGGeometry::ColoredPoint2D));
        std::memcpy(geometry->indexDataAsUInt(), m_mesh.indices.data(),
                    m_mesh.indices.size() * sizeof(quint32));
    }
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}
