#include "design/confetti.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

double uniform(QRandomGenerator& random, double from, double to) {
    return from + random.generateDouble() * (to - from);
}

// Oklab, so that mixing towards white or black keeps the hue as the eye sees it.
using Lab = std::array<double, 3>;

double toLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double toGamma(double c) {
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

Lab toOklab(const QColor& color) {
    const double r = toLinear(color.redF()), g = toLinear(color.greenF()), b = toLinear(color.blueF());
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

QColor fromOklab(const Lab& lab, double alpha) {
    const double l = std::pow(lab[0] + 0.3963377774 * lab[1] + 0.2158037573 * lab[2], 3);
    const double m = std::pow(lab[0] - 0.1055613458 * lab[1] - 0.0638541728 * lab[2], 3);
    const double s = std::pow(lab[0] - 0.0894841775 * lab[1] - 1.2914855480 * lab[2], 3);
    const auto channel = [](double linear) { return float(std::clamp(toGamma(linear), 0.0, 1.0)); };
    return QColor::fromRgbF(channel(4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s),
                            channel(-1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s),
                            channel(-0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s), float(alpha));
}

QColor mixed(const QColor& base, const QColor& other, double amount) {
    const Lab a = toOklab(base);
    const Lab b = toOklab(other);
    return fromOklab(
        {a[0] + amount * (b[0] - a[0]), a[1] + amount * (b[1] - a[1]), a[2] + amount * (b[2] - a[2])},
        base.alphaF());
}

} // namespace

QList<ConfettiParticle> makeConfettiParticles(int count, const QList<QColor>& colors,
                                              const ConfettiLaunch& launch, QRandomGenerator& random) {
    QList<ConfettiParticle> particles;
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
    if (!(t > 0 && t < duration))
        return {};
    const double travel = (1 - std::exp(-2.2 * t)) / 2.2;
    ConfettiPlacement placement;
    placement.visible = true;
    placement.position = {launchPoint.x() + std::cos(particle.angle) * particle.speed * travel,
                          launchPoint.y() + std::sin(particle.angle) * particle.speed * travel +
                              0.5 * gravity * t * t};
    placement.rotation = particle.spin * t;
    placement.scaleX = std::max(std::abs(std::cos(particle.flip * t)), 0.15);
    placement.opacity = 1 - std::pow(t / duration, 3);
    return placement;
}

QList<QColor> confettiColors(const QColor& base) {
    return {base,
            base,
            mixed(base, Qt::white, 0.45),
            mixed(base, Qt::black, 0.2),
            QColor::fromRgbF(1.0f, 0.84f, 0.3f, 1.0f),
            QColor(Qt::white)};
}
