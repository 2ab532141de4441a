/*
 * Turns vertex and index arrays into one scene graph node that items return from updatePaintNode.
 * The node, its geometry and its material are made on the first frame with triangles; later frames
 * only refill the geometry.
 */
#include "alerts/celebration/colouredmeshnode.h"

#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>

#include <cstring>

QSGNode* colouredMeshNode(QSGNode* old, const std::vector<QSGGeometry::ColoredPoint2D>& vertices,
                          const std::vector<quint32>& indices) {
    if (indices.empty()) {
        // An item that returns null must free its old node itself.
        delete old;
        return nullptr;
    }
    // Unchecked cast: `old` must be null or a node this function returned earlier.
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
    geometry->allocate(int(vertices.size()), int(indices.size()));
    std::memcpy(geometry->vertexDataAsColoredPoint2D(), vertices.data(),
                vertices.size() * sizeof(QSGGeometry::ColoredPoint2D));
    std::memcpy(geometry->indexDataAsUInt(), indices.data(), indices.size() * sizeof(quint32));
    // The renderer does not notice writes to the arrays without this mark.
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}
