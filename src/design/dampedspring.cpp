/*
 * The motion is the exact solution for a spring released at rest from 0 and pulled to 1, so any
 * time can be asked for without stepping through earlier ones. velocity() is the derivative of
 * value() and splits into the same three damping cases. bezierSpline() samples both over
 * settlingTime().
 */
#include "design/dampedspring.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double settleTolerance = 0.001;
constexpr double longestSettle = 10.0;

} // namespace

// The response must not be 0, as it divides; 0.5 s gives about 12.57 radians per second.
DampedSpring::DampedSpring(double response, double dampingFraction)
    : m_response(response)
    , m_dampingFraction(dampingFraction)
    , m_omega(2 * std::numbers::pi / response) {}

double DampedSpring::value(double t) const {
    const double z = m_dampingFraction;
    const double w = m_omega;
    if (z < 1) {
        const double wd = w * std::sqrt(1 - z * z);
        return 1 - std::exp(-z * w * t) * (std::cos(wd * t) + (z * w / wd) * std::sin(wd * t));
    }
    // Critical damping needs its own form: at z = 1 the other two would divide by zero, through wd
    // or r2 - r1.
    if (z == 1)
        return 1 - std::exp(-w * t) * (1 + w * t);
    const double root = w * std::sqrt(z * z - 1);
    const double r1 = -z * w + root;
    const double r2 = -z * w - root;
    return 1 - (r2 * std::exp(r1 * t) - r1 * std::exp(r2 * t)) / (r2 - r1);
}

double DampedSpring::velocity(double t) const {
    const double z = m_dampingFraction;
    const double w = m_omega;
    if (z < 1) {
        const double wd = w * std::sqrt(1 - z * z);
        return std::exp(-z * w * t) * (w * w / wd) * std::sin(wd * t);
    }
    if (z == 1)
        return w * w * t * std::exp(-w * t);
    const double root = w * std::sqrt(z * z - 1);
    const double r1 = -z * w + root;
    const double r2 = -z * w - root;
    return -(r1 * r2 * (std::exp(r1 * t) - std::exp(r2 * t))) / (r2 - r1);
}

double DampedSpring::settlingTime() const {
    // Walk back from a time by which every spring in use has long settled to the last sample outside the
    // band.
    constexpr double step = 0.001;
    // Searching backwards matters because an overshooting spring crosses the band around 1 before
    // it leaves it again; a forward search would stop at the first crossing.
    for (double t = longestSettle; t > 0; t -= step) {
        if (std::abs(1 - value(t)) > settleTolerance)
            return t + step;
    }
    return step;
}

QList<double> DampedSpring::bezierSpline(int segments) const {
    const double duration = settlingTime();
    QList<double> curve;
    curve.reserve(segments * 6);
    // Hermite segments from the exact values and slopes, written as Bézier control points.
    const double h = 1.0 / segments;
    for (int i = 0; i < segments; ++i) {
        const double x0 = i * h;
        const double x1 = (i + 1) * h;
        const double y0 = value(x0 * duration);
        const double y1 = i + 1 == segments ? 1.0 : value(x1 * duration);
        // Velocity is per second; times the duration it becomes the slope per unit of normalised
        // time.
        const double d0 = velocity(x0 * duration) * duration;
        // The end is pinned to exactly 1 with no slope, since the sampled value is merely within
        // 0.001 of it.
        const double d1 = i + 1 == segments ? 0.0 : velocity(x1 * duration) * duration;
        curve << x0 + h / 3 << y0 + d0 * h / 3 << x1 - h / 3 << y1 - d1 * h / 3 << x1 << y1;
    }
    return curve;
}
