#include "alerts/celebration/celebrationtimeline.h"

#include "design/dampedspring.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

// One step of a keyframe track: how the value moves from where the last step left it to `target`.
struct Keyframe {
    enum class Kind { spring, linear, cubic };
    Kind kind;
    double target;
    double duration;
    double springDuration = 0; // spring keyframes: the spring's duration and bounce
    double bounce = 0;
};

double keyframeProgress(const Keyframe& frame, double local) {
    switch (frame.kind) {
    case Keyframe::Kind::spring:
        return DampedSpring(frame.springDuration, 1 - frame.bounce).value(local);
    case Keyframe::Kind::linear:
        return local / frame.duration;
    case Keyframe::Kind::cubic: {
        // No start or end velocity given: the ends are at rest, as the linear holds beside it are.
        const double u = local / frame.duration;
        return u * u * (3 - 2 * u);
    }
    }
    return 1;
}

// A spring step ends where the spring has got to by its duration; the next step starts from there.
double track(double start, std::span<const Keyframe> frames, double t) {
    double value = start;
    for (const Keyframe& frame : frames) {
        if (t < frame.duration)
            return value + (frame.target - value) * keyframeProgress(frame, std::max(t, 0.0));
        value = frame.kind == Keyframe::Kind::spring
                    ? value + (frame.target - value) * keyframeProgress(frame, frame.duration)
                    : frame.target;
        t -= frame.duration;
    }
    return value;
}

using K = Keyframe::Kind;
constexpr Keyframe scaleTrack[] = {{K::spring, 1.08, 0.45, 0.5, 0.3},
                                   {K::spring, 1.0, 0.35, 0.5, 0},
                                   {K::linear, 1.0, 3.75},
                                   {K::cubic, 0.94, 0.6}};
constexpr Keyframe yTrack[] = {{K::spring, 0, 0.6, 0.5, 0.15}, {K::linear, 0, 4.3}, {K::cubic, -20, 0.6}};
constexpr Keyframe opacityTrack[] = {{K::linear, 1, 0.25}, {K::linear, 1, 4.5}, {K::linear, 0, 0.6}};

// The symbol grows to 1.2 and springs back once, as it appears.
double symbolBounce(double t) {
    constexpr double rise = 0.15, fall = 0.35;
    if (t <= 0 || t >= rise + fall)
        return 1;
    if (t < rise)
        return 1 + 0.2 * std::sin(M_PI / 2 * t / rise);
    return 1 + 0.2 * (1 - DampedSpring(fall, 0.7).value(t - rise));
}

} // namespace

double celebrationEnvelope(double t) {
    return clamp01(t / 0.35) * clamp01((celebrationSeconds - t) / 0.9);
}

double confettiOpacity(double t) {
    return clamp01((celebrationSeconds - t) / 0.8);
}

ShockRing ShockRing::at(double t) {
    const double p = std::min(std::max(t, 0.0) / 0.9, 1.0);
    ShockRing ring;
    ring.scale = 1 + 11 * p;
    ring.lineWidth = (10 / ring.scale + 0.2) * ring.scale;
    ring.blur = 6 + 14 * p;
    ring.opacity = t < 0.9 ? 0.7 * (1 - p) : 0;
    return ring;
}

EdgeGlow EdgeGlow::at(double t, bool reducedMotion) {
    const double time = reducedMotion ? 0 : t;
    return {.rotationDegrees = 70 * time,
            .pulse = reducedMotion ? 1 : 0.8 + 0.2 * std::sin(5 * t),
            .opacity = celebrationEnvelope(t)};
}

MilestoneHeroPose MilestoneHeroPose::at(double t, bool reducedMotion) {
    MilestoneHeroPose pose;
    pose.opacity = clamp01(track(0, opacityTrack, t));
    pose.scale = reducedMotion ? 1 : track(0.55, scaleTrack, t);
    pose.y = reducedMotion ? 0 : track(60, yTrack, t);
    pose.symbolScale = symbolBounce(t);
    return pose;
}
