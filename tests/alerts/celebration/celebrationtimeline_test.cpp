/*
 * Pins the celebration's animation curves, which are pure functions of the seconds since the show
 * and of the reduced-motion flag. The parts are tested one by one, the envelope, the ring, the
 * glow and the card's pose, and then the frame that combines them. No clock or window is involved,
 * so a moment can be asked for in any order.
 */
#include "alerts/celebration/celebrationframe.h"
#include "alerts/celebration/celebrationtimeline.h"

#include <gtest/gtest.h>

namespace {

TEST(CelebrationTimeline, TheEnvelopeRisesHoldsAndFalls) {
    struct Case {
        double t, envelope;
    };
    // Rises over 0.35 s, holds until 4.6 s and falls until 5.5 s. The rows at 0.175 and 5.05 are
    // the midpoints of the two slopes; before and after the celebration the value is 0.
    for (const Case c :
         {Case{-1, 0}, {0, 0}, {0.175, 0.5}, {0.35, 1}, {3, 1}, {4.6, 1}, {5.05, 0.5}, {5.5, 0}, {7, 0}}) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(celebrationEnvelope(c.t), c.envelope, 1e-9);
    }
}

TEST(CelebrationTimeline, TheRingBurstsAndIsGoneAtNineTenths) {
    const ShockRing start = ShockRing::at(0);
    EXPECT_DOUBLE_EQ(start.scale, 1);
    EXPECT_NEAR(start.lineWidth, 10.2, 1e-9);
    EXPECT_DOUBLE_EQ(start.opacity, 0.7);

    const ShockRing half = ShockRing::at(0.45);
    // Halfway through its 0.9 s the ring is halfway from scale 1 to 12: 1 + 11 × 0.5 = 6.5. The
    // opacity has likewise halved from 0.7.
    EXPECT_DOUBLE_EQ(half.scale, 6.5);
    EXPECT_DOUBLE_EQ(half.blur, 13);
    EXPECT_NEAR(half.opacity, 0.35, 1e-12);
    // The line only widens a little while the ring grows.
    EXPECT_NEAR(half.lineWidth, 10 + 0.2 * 6.5, 1e-9);

    for (double t : {0.9, 2.0}) {
        const ShockRing gone = ShockRing::at(t);
        // Past the end the values stay clamped: the scale does not grow beyond 12.
        EXPECT_EQ(gone.opacity, 0);
        EXPECT_DOUBLE_EQ(gone.scale, 12);
    }
}

TEST(CelebrationTimeline, TheGlowTurnsAndPulsesUnlessMotionIsReduced) {
    const EdgeGlow moving = EdgeGlow::at(1, false);
    EXPECT_DOUBLE_EQ(moving.rotationDegrees, 70);
    // About 0.61 here. The sine keeps such a pulse between 0.6 and 1, the range the mesh tests
    // cover.
    EXPECT_NEAR(moving.pulse, 0.8 + 0.2 * std::sin(5.0), 1e-12);
    const EdgeGlow still = EdgeGlow::at(1, true);
    EXPECT_EQ(still.rotationDegrees, 0);
    EXPECT_EQ(still.pulse, 1);
    // It still fades with the envelope.
    EXPECT_DOUBLE_EQ(EdgeGlow::at(5.05, true).opacity, celebrationEnvelope(5.05));
}

TEST(CelebrationTimeline, TheCardSpringsUpSettlesAndDriftsAway) {
    // A value of -1 means the row does not check that quantity. For y the test is for exactly -1,
    // because a real y can be negative, as in the -20 of the last drift.
    struct Case {
        const char* name;
        double t;
        bool reduced;
        double scale, y, opacity;
        double tolerance;
    };
    const Case cases[] = {
        {"start", 0, false, 0.55, 60, 0, 1e-9},
        {"faded in", 0.25, false, -1, -1, 1, 1e-9},
        // Within the small overshoot of the springs.
        {"settled", 2, false, 1, 0, 1, 0.2},
        {"end of the hold", 4.55, false, 1, 0, 1, 0.2},
        {"scale done", 5.15, false, 0.94, -1, -1, 1e-9},
        {"drifted and gone", 5.5, false, 0.94, -20, 0, 1e-9},
        {"reduced start", 0, true, 1, 0, 0, 1e-9},
        {"reduced middle", 0.125, true, 1, 0, 0.5, 1e-9},
        {"reduced hold", 3, true, 1, 0, 1, 1e-9},
        {"reduced fading", 5.05, true, 1, 0, 0.5, 1e-9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MilestoneHeroPose pose = MilestoneHeroPose::at(c.t, c.reduced);
        if (c.scale >= 0) {
            EXPECT_NEAR(pose.scale, c.scale, c.tolerance);
        }
        if (c.y != -1) {
            EXPECT_NEAR(pose.y, c.y, c.tolerance);
        }
        if (c.opacity >= 0) {
            EXPECT_NEAR(pose.opacity, c.opacity, c.tolerance);
        }
    }
    // The first spring overshoots past 1 on its way to 1.08.
    double peak = 0;
    // The peak's moment is not fixed by the test, so the curve is scanned in steps of 0.01 s.
    for (double t = 0; t < 0.8; t += 0.01)
        peak = std::max(peak, MilestoneHeroPose::at(t, false).scale);
    EXPECT_GT(peak, 1.04);
    // The symbol bounces once, also under reduced motion.
    for (bool reduced : {false, true}) {
        double symbolPeak = 0;
        for (double t = 0; t < 1; t += 0.01)
            symbolPeak = std::max(symbolPeak, MilestoneHeroPose::at(t, reduced).symbolScale);
        EXPECT_NEAR(symbolPeak, 1.2, 0.01);
        EXPECT_DOUBLE_EQ(MilestoneHeroPose::at(1.5, reduced).symbolScale, 1);
    }
}

TEST(CelebrationTimeline, ReducedMotionLeavesTheRingAndConfettiOut) {
    const CelebrationFrame moving = CelebrationFrame::at(0.45, false);
    EXPECT_NEAR(moving.ringOpacity, 0.35, 1e-12);
    EXPECT_EQ(moving.confettiOpacity, 1);
    const CelebrationFrame still = CelebrationFrame::at(0.45, true);
    EXPECT_EQ(still.ringOpacity, 0);
    EXPECT_EQ(still.confettiOpacity, 0);
    // Reduced motion leaves the envelope alone, so the backdrop still fades in and out.
    EXPECT_DOUBLE_EQ(still.envelope, 1);
    // The confetti fades over the last 0.8 s.
    EXPECT_NEAR(CelebrationFrame::at(5.1, false).confettiOpacity, 0.5, 1e-9);
}

} // namespace
