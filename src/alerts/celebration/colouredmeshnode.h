#pragma once

#include <QSGGeometry>
#include <QSGNode>

#include <vector>

// One geometry node of triangles coloured at their corners, reusing `old` when there is one; none for no
// triangles. Colours are premultiplied.
QSGNode* colouredMeshNode(QSGNode* old, const std::vector<QSGGeometry::ColoredPoint2D>& vertices,
                          const std::vector<quint32>& indices);
