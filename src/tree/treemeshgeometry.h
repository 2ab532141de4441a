#pragma once

#include "tree/packedtree.h"

#include <QQuick3DGeometry>
#include <QtQml/qqml.h>

struct LandscapeMesh;

// One packed mesh handed to the renderer as it is: interleaved position, normal and texture coordinate,
// 32-bit triangle indices, one named subset per submesh.
class TreeMeshGeometry : public QQuick3DGeometry {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the scene holder")
public:
    explicit TreeMeshGeometry(const PackedTree::Piece& piece, QObject* parent = nullptr);
    explicit TreeMeshGeometry(const LandscapeMesh& mesh, QObject* parent = nullptr);

private:
    void setBuffers(const QByteArray& vertices, const QByteArray& indices, Float3 min, Float3 max);
};
