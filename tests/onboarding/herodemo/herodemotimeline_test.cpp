/*
 * Pins down the demo's animation as pure functions of time, with no window or clock. One table
 * checks single values at chosen seconds, and the sweeps after it walk the cycle in small steps to
 * catch what lies between those points: overshoot, jumps, a second switch. The last tests cover
 * what is derived from the values, namely the amount in cents and the island's outline, including
 * input outside 0 to 1 and NaN.
 */
#include "onboarding/herodemotimeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// One expectation: the value of a single track at one moment, with the name printed on failure.
struct ValueCase {
    const char* name;
    double seconds;
    // A pointer to member lets one table and one loop cover all five tracks.
    double HeroDemoValues::*field;
    double expected;
    // Wide where a spring is still settling, 1e-9 where a keyframe fixes the value, and 0 where
    // the result must be exact, as for NaN.
    double tolerance;
};

// The cycle as a user sees it: closed, springing open, holding, closing; the card, amount, glow and
// total each at their turning points.
const ValueCase valueCases[] = {
    {"open closed before the spring", 0.9, &HeroDemoValues::open, 0, 1e-9},
    {"open held after the spring", 1.5, &HeroDemoValues::open, 1, 0.02},
    {"open held mid-cycle", 3.0, &HeroDemoValues::open, 1, 0.02},
    {"open held until closing", 4.4, &HeroDemoValues::open, 1, 0.02},
    {"open closed after its spring", 4.9, &HeroDemoValues::open, 0, 0.01},
    {"open closed at the end", 5.4, &HeroDemoValues::open, 0, 1e-9},
    {"content hidden before the card", 1.15, &HeroDemoValues::content, 0, 1e-9},
    {"content halfway", 1.3, &HeroDemoValues::content, 0.5, 1e-9},
    {"content shown", 1.45, &HeroDemoValues::content, 1, 1e-9},
    {"content shown until it fades", 4.05, &HeroDemoValues::content, 1, 1e-9},
    {"content gone", 4.25, &HeroDemoValues::content, 0, 1e-9},
    {"count zero until it counts", 1.3, &HeroDemoValues::count, 0, 1e-9},
    {"count full", 2.1, &HeroDemoValues::count, 1, 1e-9},
    {"count full while the card fades", 4.25, &HeroDemoValues::count, 1, 1e-9},
    {"count halfway back, linear", 5.1, &HeroDemoValues::count, 0.5, 1e-9},
    {"count zero at the end", 5.4, &HeroDemoValues::count, 0, 1e-9},
    {"glow full", 1.5, &HeroDemoValues::glow, 1, 1e-9},
    {"glow settled", 3.5, &HeroDemoValues::glow, 0.55, 1e-9},
    {"glow gone", 5.4, &HeroDemoValues::glow, 0, 1e-9},
    {"landed before the switch", 2.0, &HeroDemoValues::landed, 0, 1e-9},
    {"landed after the switch", 2.05, &HeroDemoValues::landed, 1, 1e-9},
    {"landed until the cycle ends", 5.4, &HeroDemoValues::landed, 1, 1e-9},
    {"before the cycle", -1, &HeroDemoValues::open, 0, 0},
    {"after the cycle", 9, &HeroDemoValues::landed, 1, 1e-9},
    {"time not a number", nan, &HeroDemoValues::landed, 0, 0},
};

TEST(HeroDemoTimeline, ValuesAtTurningPoints) {
    for (const ValueCase& c : valueCases) {
        const HeroDemoValues values = HeroDemoTimeline::values(c.seconds);
        EXPECT_NEAR(values.*c.field, c.expected, c.tolerance) << c.name;
    }
}

TEST(HeroDemoTimeline, OpeningSpringOvershootsOnce) {
    double peak = 0;
    double peakAt = 0;
    // The sweep covers the opening spring from its start at 0.9 in steps of a millisecond, fine
    // enough for the tolerance of 0.01 on the peak's time.
    for (double t = 0.9; t <= 1.5; t += 0.001) {
        const double open = HeroDemoTimeline::values(t).open;
        if (open > peak) {
            peak = open;
            peakAt = t;
        }
    }
    // The island opens about 10.7 percent too far, some 0.31 seconds after the spring starts.
    EXPECT_NEAR(peak, 1.107, 0.002);
    EXPECT_NEAR(peakAt, 1.21, 0.01);
    // The closing spring is critically damped: it never dips below closed.
    for (double t = 4.4; t <= 5.4; t += 0.01)
        EXPECT_GE(HeroDemoTimeline::values(t).open, -1e-9) << t;
}

TEST(HeroDemoTimeline, TracksAreContinuousAcrossKeyframes) {
    // A segment that started from its keyframe's target instead of where the previous one ended would jump.
    HeroDemoValues previous = HeroDemoTimeline::values(0);
    for (double t = 0.001; t <= HeroDemoTimeline::duration; t += 0.001) {
        const HeroDemoValues values = HeroDemoTimeline::values(t);
        // The limits are per millisecond. The card fades out between 4.05 and 4.25, about 0.005 a
        // step on average, so 0.01 leaves room for easing but not for a jump. The spring moves
        // faster and gets twice that. The landed track is left out because it is a switch.
        EXPECT_LT(std::abs(values.open - previous.open), 0.02) << t;
        EXPECT_LT(std::abs(values.content - previous.content), 0.01) << t;
        EXPECT_LT(std::abs(values.count - previous.count), 0.01) << t;
        EXPECT_LT(std::abs(values.glow - previous.glow), 0.01) << t;
        previous = values;
    }
}

TEST(HeroDemoTimeline, LandedSwitchesOnceBetweenTwoAndTwoPointOhFive) {
    int switches = 0;
    bool landed = false;
    for (double t = 0; t <= HeroDemoTimeline::duration; t += 0.005) {
        const bool now = HeroDemoTimeline::values(t).landed > 0.5;
        // Counts changes in both directions, so falling back before the end of the cycle would
        // make it two.
        if (now != landed) {
            ++switches;
            EXPECT_GT(t, 2.0);
            EXPECT_LT(t, 2.05);
        }
        landed = now;
    }
    EXPECT_EQ(switches, 1);
}

TEST(HeroDemoTimeline, AmountCountsBackOnlyWhileTheCardIsHidden) {
    for (double t = 0; t <= HeroDemoTimeline::duration; t += 0.01) {
        const HeroDemoValues values = HeroDemoTimeline::values(t);
        // The count is full at 2.1, so a lower value after that means it is running back. By then
        // the card must be at exactly 0, or the user would see the amount shrink.
        if (values.count < 1 && t > 2.1) {
            EXPECT_EQ(values.content, 0) << t;
        }
    }
}

TEST(HeroDemoTimeline, StillFrameHasEveryValueAtOne) {
    EXPECT_EQ(HeroDemoTimeline::still(), (HeroDemoValues{1, 1, 1, 1, 1}));
}

// The count is clamped to 0 to 1, multiplied by 1900 and rounded to the nearest cent, with NaN
// giving 0. The two tiny values straddle half a cent: 0.00026315789 gives 0.49999999 and rounds to
// 0, 0.000263157895 gives just over 0.5 and rounds to 1.
TEST(HeroDemoTimeline, AmountInCents) {
    const struct {
        double count;
        qint64 cents;
    } cases[] = {{0.5, 950},
                 {1, 1900},
                 {1.3, 1900},
                 {0, 0},
                 {-0.1, 0},
                 {nan, 0},
                 {0.00026315789, 0},
                 {0.000263157895, 1},
                 {std::numeric_limits<double>::infinity(), 1900}};
    for (const auto& c : cases)
        EXPECT_EQ(HeroDemoTimeline::amountMinorUnits(c.count), c.cents) << c.count;
}

// The expected widths fit 168 + 162 × open plus twice the radius, where the radius is held between
// 10 and 28. At 0.5 that is 249 + 38 = 287, and at 1.1 it is 346.2 + 56 = 402.2. The height adds
// 88 per unit of open and goes on past 1 as well. Below 0 and for NaN the island is simply closed.
TEST(HeroDemoTimeline, IslandOutline) {
    const struct {
        double open;
        double radius, width, height, closure;
    } cases[] = {
        {0, 10, 188, 28, 0},
        {1, 28, 386, 116, 1},
        {0.5, 19, 287, 72, 0.5},
        // Overshooting: larger than open while the corners and shadows stay as for 1.
        {1.1, 28, 402.2, 124.8, 1},
        {-0.2, 10, 188, 28, 0},
        {nan, 10, 188, 28, 0},
    };
    for (const auto& c : cases) {
        const HeroDemoIsland island = HeroDemoTimeline::island(c.open);
        EXPECT_DOUBLE_EQ(island.radius, c.radius) << c.open;
        EXPECT_NEAR(island.width, c.width, 1e-9) << c.open;
        EXPECT_NEAR(island.height, c.height, 1e-9) << c.open;
        EXPECT_DOUBLE_EQ(island.closure, c.closure) << c.open;
    }
}

} // namespace
