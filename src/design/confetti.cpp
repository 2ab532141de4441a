/*
 * Each burst spends its randomness once, in makeConfettiParticles; afterwards confettiPlacement
 * derives a piece's place from the piece and the elapsed time alone. Frames can therefore come
 * late, be skipped or be repeated without changing the motion.
 */
#include "design/confetti.h"

#include "design/colormix.h"

#include <algorithm>
#include <cmath>

namespace {

double uniform(QRandomGenerator& random, double from, double to) {
    return from + random.generateDouble() * (to - from);
}

} // namespace

QList<ConfettiParticle> makeConfettiParticles(int count, const QList<QColor>& colors,
                                              const ConfettiLaunch& launch, QRandomGenerator& random) {
    QList<ConfettiParticle> particles;
    // A negative count reserves nothing, and the loop then makes no pieces.
    particles.reserve(std::max(count, 0));
    for (int i = 0; i < count; ++i) {
        ConfettiParticle p;
        p.round = random.generateDouble() < 0.25;
        const double width = uniform(random, 5, 9);
        p.angle = uniform(random, launch.angleFrom, launch.angleTo);
        p.speed = uniform(random, launch.speedFrom, launch.speedTo);
        p.spin = uniform(random, -12, 12);
        p.flip = uniform(random, 4, 11);
        p.size = QSizeF(width, p.round ? width : uniform(random, 8, 14));
        p.color = colors.isEmpty() ? QColor(Qt::yellow) : colors[random.bounded(int(colors.size()))];
        p.delay = uniform(random, 0, 0.12);
        particles.append(p);
    }
    return particles;
}

ConfettiPlacement confettiPlacement(const ConfettiParticle& particle, double elapsed,
                                    const QPointF& launchPoint, double gravity, double duration) {
    const double t = elapsed - particle.delay;
    // Strict at both ends, so a duration of 0 or less hides the piece before t / duration is
    // computed.
    if (!(t > 0 && t < duration))
        return {};
    // The integral of exp(-2.2 t): the distance flown levels off at speed / 2.2, so a speed of 220
    // carries a piece at most 100 points. Gravity is added undamped.
    const double travel = (1 - std::exp(-2.2 * t)) / 2.2;
    ConfettiPlacement placement;
    placement.visible = true;
    placement.position = {launchPoint.x() + std::cos(particle.angle) * particle.speed * travel,
                          launchPoint.y() + std::sin(particle.angle) * particle.speed * travel +
                              0.5 * gravity * t * t};
    placement.rotation = particle.spin * t;
    // The floor of 0.15 keeps a sliver visible when the piece is edge on.
    placement.scaleX = std::max(std::abs(std::cos(particle.flip * t)), 0.15);
    // The cube holds the fade back: opacity is still 0.875 at half the duration.
    placement.opacity = 1 - std::pow(t / duration, 3);
    return placement;
}

QList<QColor> confettiColors(const QColor& base) {
    return {base,
            base,
            mixedColor(base, Qt::white, 0.45),
            mixedColor(base, Qt::black, 0.2),
            QColor::fromRgbF(1.0f, 0.84f, 0.3f, 1.0f),
            QColor(Qt::white)};
}
