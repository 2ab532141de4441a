#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>

#include <array>
#include <functional>

class QPainter;

// What QPainter lacks for the cards: blurred layers, shadows, a grey layer and the mesh gradient. Layers are
// rasterised at the painter's device resolution and put back pixel for pixel.

using CardDrawing = std::function<void(QPainter&)>;

// A Gaussian blur of standard deviation `sigma` pixels (three box passes) of a premultiplied image.
QImage blurred(QImage image, double sigma);

// `draw`, which stays inside `bounds`, blurred with a radius in card points (σ = radius / 2).
void paintBlurred(QPainter& painter, const QRectF& bounds, double radius, const CardDrawing& draw);

struct CardShadow {
    QColor color;
    double radius = 0;
    QPointF offset;
};
// The shape `draw` paints, filled with the shadow colour, blurred and moved; the drawing itself is not
// painted.
void paintShadow(QPainter& painter, const QRectF& bounds, const CardShadow& shadow, const CardDrawing& draw);

// `draw` with every pixel turned to its luminance grey.
void paintGrey(QPainter& painter, const QRectF& bounds, const CardDrawing& draw);

// A 3 × 3 mesh of points (unit coordinates, row by row) and their colours, smoothly interpolated.
struct MeshGradient {
    std::array<QPointF, 9> points;
    std::array<QColor, 9> colors;
};
// The mesh rasterised at a fraction of `rect` and drawn scaled over it.
void paintMeshGradient(QPainter& painter, const QRectF& rect, const MeshGradient& mesh);
