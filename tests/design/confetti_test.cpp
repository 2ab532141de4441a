/*
 * Checks random confetti particles against the ranges of their launch, then the place, opacity and
 * width of one particle at chosen times, and last the palette derived from one colour.
 */
#include "design/confetti.h"

#include <gtest/gtest.h>

TEST(Confetti, ParticlesFollowTheRecipe) {
    // A fixed seed gives the same particles on each run, so the count of round ones cannot drift
    // in and out of its bounds.
    QRandomGenerator random(7);
    const ConfettiLaunch launch{-0.95 * M_PI, -0.05 * M_PI, 260, 620};
    const QList<ConfettiParticle> particles = makeConfettiParticles(400, {Qt::red, Qt::blue}, launch, random);
    ASSERT_EQ(particles.size(), 400);
    int round = 0;
    for (const ConfettiParticle& p : particles) {
        EXPECT_GE(p.angle, launch.angleFrom);
        EXPECT_LE(p.angle, launch.angleTo);
        EXPECT_GE(p.speed, 260);
        EXPECT_LE(p.speed, 620);
        EXPECT_GE(p.delay, 0);
        EXPECT_LE(p.delay, 0.12);
        EXPECT_TRUE(p.color == Qt::red || p.color == Qt::blue);
        if (p.round) {
            ++round;
            EXPECT_EQ(p.size.width(), p.size.height());
        } else {
            EXPECT_GE(p.size.height(), 8);
        }
    }
    EXPECT_GT(round, 60);
    EXPECT_LT(round, 140);
    EXPECT_TRUE(makeConfettiParticles(0, {}, launch, random).isEmpty());
    EXPECT_EQ(makeConfettiParticles(1, {}, launch, random).first().color, QColor(Qt::yellow));
}

TEST(Confetti, PlacementOverALifetime) {
    ConfettiParticle p;
    p.angle = 0;
    p.speed = 100;
    p.delay = 0.1;
    const QPointF launch(50, 50);
    // Hidden at both ends of its life: at exactly its delay, 0.1, and at 0.1 + 1.2 = 1.3.
    EXPECT_FALSE(confettiPlacement(p, 0.1, launch, 0, 1.2).visible);
    EXPECT_FALSE(confettiPlacement(p, 1.3, launch, 0, 1.2).visible);
    // At time 0.7 the particle, delayed by 0.1, has flown for 0.6, half its life of 1.2: opacity 1
    // - 0.5^3 = 0.875. Its fall is 0.5 * 200 * 0.36 = 36, while a drag of 2.2 shortens the
    // sideways path.
    const ConfettiPlacement half = confettiPlacement(p, 0.7, launch, 200, 1.2);
    ASSERT_TRUE(half.visible);
    EXPECT_DOUBLE_EQ(half.opacity, 0.875);
    EXPECT_DOUBLE_EQ(half.position.x(), 50 + 100 * (1 - std::exp(-2.2 * 0.6)) / 2.2);
    EXPECT_DOUBLE_EQ(half.position.y(), 50 + 0.5 * 200 * 0.36);
    p.flip = M_PI / 2 / 0.6; // edge-on at t = 0.6
    // Edge-on the cosine is 0, and a floor of 0.15 keeps a sliver of width.
    EXPECT_DOUBLE_EQ(confettiPlacement(p, 0.7, launch, 0, 1.2).scaleX, 0.15);
}

TEST(Confetti, ColoursOfABase) {
    const QColor base("#0A84FF");
    const QList<QColor> colors = confettiColors(base);
    ASSERT_EQ(colors.size(), 6);
    EXPECT_EQ(colors[0], base);
    EXPECT_EQ(colors[1], base);
    EXPECT_GT(colors[2].lightnessF(), base.lightnessF());
    EXPECT_LT(colors[3].lightnessF(), base.lightnessF());
    EXPECT_EQ(colors[5], QColor(Qt::white));
}
