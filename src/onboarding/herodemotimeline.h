#pragma once

#include <QtGlobal>

// The five animated values of the onboarding's sale demo; all start at 0.
struct HeroDemoValues {
    double open = 0;    // the island's size and corner radius, its shadows' opacity
    double content = 0; // the sale card's opacity and scale
    double count = 0;   // the demo sale's amount, 0 to 1
    double glow = 0;    // the glow of the island's surface
    double landed = 0;  // the menu bar shows the new total above 0.5

    bool operator==(const HeroDemoValues&) const = default;
};

// The island's outline for one value of `open`.
struct HeroDemoIsland {
    double radius = 0;
    double width = 0;
    double height = 0;
    // `open` limited to 0…1, for the shadows' opacity.
    double closure = 0;
};

// One 5.4-second cycle of the demo as keyframe tracks. Cubic keyframes are Hermite segments with zero
// velocity at both ends, so holds stay flat; spring keyframes follow a damped spring from the value where
// the previous keyframe ended; linear keyframes are linear.
class HeroDemoTimeline {
public:
    static constexpr double duration = 5.4;

    // The values `seconds` into a cycle: the start values before 0 (and for a time that is not a number),
    // the end values after the cycle.
    static HeroDemoValues values(double seconds);
    // The reduced-motion picture: every value at 1.
    static HeroDemoValues still();

    // The demo sale's amount in US cents for `count`: 1900 × min(count, 1), halves away from zero, and 0 at
    // or below 0 and for a value that is not a number.
    static qint64 amountMinorUnits(double count);

    // r = 18c + 10, W = 162p + 168 + 2r, H = 88p + 28, with c = open limited to 0…1 and p = open limited
    // below by 0 (it exceeds 1 while the opening spring overshoots); not a number counts as 0.
    static HeroDemoIsland island(double open);
};
