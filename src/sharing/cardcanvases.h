#pragma once

#include "sharing/cardpieces.h"

#include <QColor>
#include <QPointF>
#include <QSizeF>

class QPainter;

// The generated drawings of a card, each a pure function of the card's size and options drawing from its
// own fixed seed, so preview and export show the same pattern.

// The middle of the card kept free of confetti, coins and stars so the body stays readable.
struct ContentZone {
    QPointF centre;
    double halfWidth = 0;
    double halfHeight = 0;

    bool contains(const QPointF& point) const;
};
ContentZone contentZone(const QSizeF& size, double u, bool footer, bool milestone);

// Four sharp points and concave sides, from quadratic curves through the centre.
QPainterPath fourPointStar(const QPointF& centre, double size);

// The top-left corners of the grain's 1.2-point squares: one per 90 square points.
QList<QPointF> grainPositions(const QSizeF& size);
void grainCanvas(QPainter& painter, const QSizeF& size, const QColor& color);

QList<CardPiece> raysCanvas(const QSizeF& size, bool recap, bool story, bool dark, const QColor& accent);

struct OrchardColors {
    QColor backHill;
    QColor canopy;
    QColor frontHill;
    QColor fruit;
};
// Back hill, trunk, canopy blobs with their highlights, fruit, front hill, in drawing order.
QList<CardPiece> orchardSceneCanvas(const QSizeF& size, const OrchardColors& colors, bool dark, bool story,
                                    bool fruit);

struct ConfettiBurst {
    QPointF centre;
    double spread = 0;
    double stretchX = 1;
    double stretchY = 1;
};
ConfettiBurst confettiBurst(const QSizeF& size, bool story);
QList<CardPiece> confettiCanvas(const QSizeF& size, bool milestone, bool story, bool dark,
                                const ContentZone& zone, const QColor& accent, double u);

QList<CardPiece> coinsCanvas(const QSizeF& size, bool milestone, const ContentZone& zone, double u);
