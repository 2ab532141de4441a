#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>

// One speck of the island's noise.
struct GrainDot {
    QPointF position;
    double opacity = 0;
};

// One dot per 26 square points from a fixed seed, so a size always gives the same pattern.
QList<GrainDot> islandGrainDots(const QSizeF& size);

// The dots as white squares of 0.7 points on a transparent image of `size` at `ratio`.
QImage islandGrainImage(const QSizeF& size, qreal ratio);
