#pragma once

#include "alerts/celebration/celebrationtimeline.h"

#include <QObject>

// Every animated value of one frame of the celebration, for the view to bind to.
struct CelebrationFrame {
    Q_GADGET
    Q_PROPERTY(double time MEMBER time)
    Q_PROPERTY(double envelope MEMBER envelope)
    Q_PROPERTY(double ringScale MEMBER ringScale)
    Q_PROPERTY(double ringWidth MEMBER ringWidth)
    Q_PROPERTY(double ringBlur MEMBER ringBlur)
    Q_PROPERTY(double ringOpacity MEMBER ringOpacity)
    Q_PROPERTY(double glowRotation MEMBER glowRotation)
    Q_PROPERTY(double glowPulse MEMBER glowPulse)
    Q_PROPERTY(double confettiOpacity MEMBER confettiOpacity)
    Q_PROPERTY(double heroScale MEMBER heroScale)
    Q_PROPERTY(double heroY MEMBER heroY)
    Q_PROPERTY(double heroOpacity MEMBER heroOpacity)
    Q_PROPERTY(double symbolScale MEMBER symbolScale)
public:
    double time = 0;
    double envelope = 0;
    double ringScale = 1, ringWidth = 0, ringBlur = 0, ringOpacity = 0;
    double glowRotation = 0; // radians
    double glowPulse = 1;
    double confettiOpacity = 0; // 0 under reduced motion, which leaves the ring out too
    double heroScale = 0.55, heroY = 60, heroOpacity = 0, symbolScale = 1;

    static CelebrationFrame at(double t, bool reducedMotion);
};
