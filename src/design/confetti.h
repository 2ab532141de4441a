#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRandomGenerator>
#include <QSizeF>

// One piece of a confetti burst.
struct ConfettiParticle {
    double angle = 0; // launch direction, radians; positive turns downwards
    double speed = 0; // points per second
    double spin = 0;  // radians per second
    double flip = 0;  // radians per second of the flip oscillation
    QSizeF size;
    bool round = false;
    QColor color;
    double delay = 0; // seconds after the burst before it shows
};

// Where a particle is drawn at one moment; not visible before its delay or after its lifetime.
struct ConfettiPlacement {
    bool visible = false;
    QPointF position;
    double rotation = 0; // radians
    double scaleX = 1;
    double opacity = 1;
};

struct ConfettiLaunch {
    double angleFrom = 0;
    double angleTo = 0;
    double speedFrom = 0;
    double speedTo = 0;
};

QList<ConfettiParticle> makeConfettiParticles(int count, const QList<QColor>& colors,
                                              const ConfettiLaunch& launch, QRandomGenerator& random);

// A launch that slows under drag, falls under gravity, spins, flips and fades out at the end of its life.
ConfettiPlacement confettiPlacement(const ConfettiParticle& particle, double elapsed,
                                    const QPointF& launchPoint, double gravity, double duration);

// The base colour twice (so it is picked one time in three), a lighter and a darker shade, gold and white.
QList<QColor> confettiColors(const QColor& base);
