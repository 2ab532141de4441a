#pragma once

#include "alerts/celebration/screenconfetti.h"

#include <QColor>
#include <QList>
#include <QSGGeometry>

#include <vector>

// The triangles of one confetti frame: each visible piece filled in its colour, with a one-pixel rim that
// fades to clear so its edges look smooth without multisampling. Colours are premultiplied.
struct ScreenConfettiMesh {
    std::vector<QSGGeometry::ColoredPoint2D> vertices;
    std::vector<quint32> indices;

    void build(const QList<ScreenConfetti::Piece>& pieces, const QList<QColor>& colors, double time,
               const QSizeF& canvas);
};
