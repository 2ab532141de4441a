#pragma once

#include <QColor>
#include <QSGGeometry>
#include <QSizeF>

#include <array>
#include <vector>

// The edge glow as triangles with a colour at each corner: rows at fixed depths from the screen's edge carry
// the bands' coverage, columns across each edge the angular gradient, so that llvmpipe only blends the
// strips instead of evaluating the blur and the angle at every pixel. Colours are premultiplied.
struct EdgeGlowMesh {
    struct Look {
        double turn = 0; // radians the gradient has turned
        double pulse = 1;
        // Accent, gold, light accent and pink, round the centre.
        std::array<QColor, 4> stops;
    };

    std::vector<QSGGeometry::ColoredPoint2D> vertices;
    std::vector<quint32> indices;

    // How far from the edge the glow reaches at `pulse`.
    static double reach(double pulse);
    // The glow's coverage at `depth` pixels in from the nearest edge, with or without the crisp line along
    // the very edge.
    static double coverage(double depth, double pulse, bool crisp);

    void build(const Look& look, const QSizeF& canvas);
};
