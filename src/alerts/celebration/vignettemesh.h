#pragma once

#include <QColor>
#include <QSGGeometry>
#include <QSizeF>

#include <vector>

// The dimmed screen behind the celebration as a few large triangles coloured at their corners: a black
// scrim, and over it a vignette in `tint` that is clear within 200 of the centre and grows straight out
// from there, so that linear shading between rings is exact along each spoke. Colours are premultiplied,
// at full strength: the item's opacity fades them.
struct VignetteMesh {
    std::vector<QSGGeometry::ColoredPoint2D> vertices;
    std::vector<quint32> indices;

    void build(const QColor& tint, const QSizeF& canvas);
};
