/*
 * Computes the sale demo as a pure function of time. values() runs one keyframe list per animated
 * value through track(), which finds the keyframe in play and blends towards its target by
 * progress(). island() and amountMinorUnits() then turn two of those values into an outline and an
 * amount. Nothing is stored between calls, so times may be asked for in any order.
 */
#include "onboarding/herodemotimeline.h"

#include "design/dampedspring.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

enum class Curve { cubic, spring, linear };

struct Keyframe {
    double target;
    double duration;
    Curve curve = Curve::cubic;
    // A spring keyframe's spring: its duration and bounce.
    double springDuration = 0;
    double bounce = 0;
};

double progress(const Keyframe& keyframe, double elapsed) {
    const double s = std::clamp(elapsed / keyframe.duration, 0.0, 1.0);
    switch (keyframe.curve) {
    case Curve::cubic:
        return s * s * (3 - 2 * s);
    case Curve::linear:
        return s;
    case Curve::spring:
        // The damping is 1 less the bounce, so a bounce of 0.42 gives 0.58 and overshoots, while 0
        // gives 1 and does not.
        return DampedSpring(keyframe.springDuration, 1 - keyframe.bounce)
            .value(std::min(elapsed, keyframe.duration));
    }
    return s;
}

// The track's value `seconds` after its start, which is 0.
double track(std::initializer_list<Keyframe> keyframes, double seconds) {
    double from = 0;
    double start = 0;
    for (const Keyframe& keyframe : keyframes) {
        const double end = start + keyframe.duration;
        const double elapsed = std::min(seconds, end) - start;
        const double value = from + (keyframe.target - from) * progress(keyframe, elapsed);
        if (seconds < end)
            return value;
        // The next keyframe starts from the value reached, not from the target, so a spring cut
        // off before it settles causes no jump.
        from = value;
        start = end;
    }
    return from;
}

} // namespace

HeroDemoValues HeroDemoTimeline::values(double seconds) {
    // Written as a negation so that NaN, which fails every comparison, also gets the start values.
    if (!(seconds > 0))
        return {};
    HeroDemoValues values;
    // Closed until 0.9 s, springs open until 1.5, held to 4.4, shut by 4.9. Each track's durations
    // sum to 5.4 and must keep matching `duration`.
    values.open = track(
        {{0, 0.9}, {1, 0.6, Curve::spring, 0.5, 0.42}, {1, 2.9}, {0, 0.5, Curve::spring, 0.45, 0}, {0, 0.5}},
        seconds);
    values.content = track({{0, 1.15}, {1, 0.3}, {1, 2.6}, {0, 0.2}, {0, 1.15}}, seconds);
    values.count = track({{0, 1.3}, {1, 0.8}, {1, 2.7}, {0, 0.6, Curve::linear}}, seconds);
    values.glow = track({{0, 1.1}, {1, 0.4}, {0.55, 2.0}, {0, 1.9}}, seconds);
    values.landed =
        track({{0, 2.0, Curve::linear}, {1, 0.05, Curve::linear}, {1, 3.35, Curve::linear}}, seconds);
    return values;
}

HeroDemoValues HeroDemoTimeline::still() {
    return {1, 1, 1, 1, 1};
}

qint64 HeroDemoTimeline::amountMinorUnits(double count) {
    if (!(count > 0))
        return 0;
    return static_cast<qint64>(std::round(1900 * std::min(count, 1.0)));
}

HeroDemoIsland HeroDemoTimeline::island(double open) {
    const double p = std::isnan(open) ? 0 : std::max(open, 0.0);
    const double c = std::min(p, 1.0);
    const double r = 18 * c + 10;
    // Only p lets the overshoot through: open = 1 gives radius 28 and 386 × 116, while 1.1 keeps
    // the radius at 28 but gives 402.2 × 124.8.
    return {r, 162 * p + 168 + 2 * r, 88 * p + 28, c};
}
