/*
 * Checks the confetti in three stages: the pieces made from an id and a colour count, the place of
 * a piece at a moment, and the triangles built from those in sight. Pieces come from a hash of the
 * id, so one id gives the same confetti everywhere, and a golden list guards that. Starts and
 * velocities are fractions of the canvas, which place turns into points. The mesh test runs the
 * stages together.
 */
#include "alerts/celebration/screenconfetti.h"
#include "alerts/celebration/screenconfettimesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using ScreenConfetti::Piece;

const QUuid fixedSeed("{5E0C5D1A-3B7F-4C2E-9A61-0D8E4F2B7C93}");

TEST(ScreenConfetti, TwoBurstsLeftFirstThenTheRain) {
    const QList<Piece> pieces = ScreenConfetti::makePieces(fixedSeed, 10);
    // Two bursts of 130 pieces and 150 of rain.
    ASSERT_EQ(pieces.size(), 410);
    for (int i = 0; i < 410; ++i) {
        SCOPED_TRACE(i);
        const Piece& p = pieces[i];
        EXPECT_GE(p.color, 0);
        EXPECT_LE(p.color, 9);
        if (i < 260) {
            // Piece 210, for example, has side 1 and index 80: the right-hand burst, first piece
            // of its second wave. A burst sends 80 pieces at 0.05 s and 50 at 0.55 s, spread over
            // 0.18 s.
            const int side = i / 130, index = i % 130;
            EXPECT_EQ(p.start, QPointF(side, 1.02));
            EXPECT_FALSE(p.falling);
            // Up and inwards.
            EXPECT_LT(p.velocity.y(), 0);
            EXPECT_EQ(p.velocity.x() > 0, side == 0);
            const double wave = index < 80 ? 0.05 : 0.55;
            EXPECT_GE(p.delay, wave);
            EXPECT_LT(p.delay, wave + 0.18);
        } else {
            EXPECT_TRUE(p.falling);
            EXPECT_GE(p.delay, 0.25);
            EXPECT_LT(p.delay, 1.85);
            // Rain begins above the top edge, at staggered heights, so it does not enter as one
            // line.
            EXPECT_LE(p.start.y(), -0.05);
            EXPECT_GT(p.start.y(), -0.3);
        }
    }
}

TEST(ScreenConfetti, TheSameIdGivesTheSamePiecesAndAnotherIdOthers) {
    const QList<Piece> first = ScreenConfetti::makePieces(fixedSeed, 10);
    const QUuid other("{0B1F2E3D-4C5B-6A79-8877-665544332211}");
    const QList<Piece> different = ScreenConfetti::makePieces(other, 10);
    EXPECT_NE(first, different);
    EXPECT_EQ(ScreenConfetti::makePieces(fixedSeed, 10), first);
}

TEST(ScreenConfetti, AnotherColourCountMakesItsOwnPieces) {
    const QList<Piece> ten = ScreenConfetti::makePieces(fixedSeed, 10);
    const QList<Piece> three = ScreenConfetti::makePieces(fixedSeed, 3);
    for (const Piece& p : three)
        ASSERT_LT(p.color, 3);
    EXPECT_NE(ten, three);
}

// Fixed across runs and machines: the hash is FNV-1a 64 of the UUID's bytes, not a per-process one.
TEST(ScreenConfetti, AGoldenListForAFixedId) {
    // Checked before the pieces, so a failure here points to the hash and not to what is drawn
    // from it.
    EXPECT_EQ(ScreenConfetti::seedHash(fixedSeed), 0xE3EB56120D907861ULL);
    const QList<Piece> pieces = ScreenConfetti::makePieces(fixedSeed, 10);
    struct Golden {
        int index;
        double vx, vy, delay, width, height;
        int shape, color;
    };
    // The rows sit on the borders between groups: 79 and 80 between the waves, 129 and 130 between
    // the sides, 259 and 260 between burst and rain, and 409 is the last piece. A change in how
    // makePieces draws its values needs new numbers here.
    const Golden golden[] = {
        {0, 0.395686696, -1.680130019, 0.099382054, 7.362434387, 12.222283116, 0, 2},
        {1, 0.568820597, -1.764434123, 0.123722231, 9.720583916, 14.724054865, 0, 1},
        {79, 0.653331499, -1.384896709, 0.227686960, 8.273037195, 12.778278001, 0, 1},
        {80, 0.698082211, -1.489066117, 0.719390157, 10.878622293, 19.086378977, 0, 8},
        {129, 0.565685336, -0.915170166, 0.721675324, 11.960691214, 16.167867821, 0, 3},
        {130, -0.565083251, -1.498288456, 0.059004927, 3.5, 19.186579227, 2, 1},
        {259, -0.483687870, -1.046927976, 0.648972826, 7.161070585, 12.748696869, 0, 2},
        {260, 0, 0.313346024, 0.380909920, 10.685045481, 15.245810376, 0, 2},
        {409, 0, 0.245707607, 1.704404831, 7.079384804, 11.660141919, 0, 4},
    };
    for (const Golden& g : golden) {
        SCOPED_TRACE(g.index);
        const Piece& p = pieces[g.index];
        EXPECT_NEAR(p.velocity.x(), g.vx, 1e-6);
        EXPECT_NEAR(p.velocity.y(), g.vy, 1e-6);
        EXPECT_NEAR(p.delay, g.delay, 1e-6);
        EXPECT_NEAR(p.size.width(), g.width, 1e-6);
        EXPECT_NEAR(p.size.height(), g.height, 1e-6);
        EXPECT_EQ(p.shape, g.shape);
        EXPECT_EQ(p.color, g.color);
    }
}

TEST(ScreenConfetti, ABurstPieceRisesToItsApexAndFallsBack) {
    Piece piece;
    piece.start = {0, 1.02};
    const double angle = -std::numbers::pi / 2 + 0.3;
    // 0.3 rad right of straight up at speed 1.5: about 0.443 across and -1.433 up, since y grows
    // downwards.
    piece.velocity = {std::cos(angle) * 1.5, std::sin(angle) * 1.5};
    piece.delay = 0.1;
    const QSizeF canvas(1000, 1000);
    double apexTime = 0, apexY = 1e9, apexX = 0;
    // Starts just after the delay, because at the delay itself the piece has no place yet. The
    // scan runs well past the apex, so the lowest y is a true turning point.
    for (double local = 0.001; local < 1.2; local += 0.001) {
        const auto at = ScreenConfetti::place(piece, piece.delay + local, canvas);
        ASSERT_TRUE(at);
        if (at->position.y() < apexY) {
            apexY = at->position.y();
            apexX = at->position.x();
            apexTime = local;
        }
    }
    EXPECT_NEAR(apexTime, 0.703, 0.002);
    EXPECT_NEAR((1020 - apexY) / 1000, 0.417, 0.001);
    // At its starting speed the piece would be at 0.443 × 0.703 = 0.31 by then; reaching 0.193
    // shows that it slows down.
    EXPECT_NEAR(apexX / 1000, 0.193, 0.001);
    EXPECT_FALSE(ScreenConfetti::place(piece, piece.delay, canvas));
}

TEST(ScreenConfetti, PiecesOutOfSightAreCulled) {
    Piece rain;
    rain.falling = true;
    // With no velocity and no sway, the start alone decides whether the piece is in sight.
    rain.velocity = {0, 0};
    struct Case {
        const char* name;
        QPointF start; // in points on a 1000 × 1000 canvas
        bool drawn;
    };
    // The margins are 60 points at the sides and 40 below, with the limit itself already out of
    // sight. There is none at the top, where rain waits to fall in.
    const Case cases[] = {
        {"inside", {500, 500}, true},
        {"59 beyond the left", {-59, 500}, true},
        {"60 beyond the left", {-60, 500}, false},
        {"59 beyond the right", {1059, 500}, true},
        {"60 beyond the right", {1060, 500}, false},
        {"39 below", {500, 1039}, true},
        {"40 below", {500, 1040}, false},
        {"far above the top", {500, -5000}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rain.start = c.start / 1000;
        rain.sway = 0;
        EXPECT_EQ(ScreenConfetti::place(rain, 1, {1000, 1000}).has_value(), c.drawn);
    }
}

TEST(ScreenConfettiMesh, OnlyVisiblePiecesBecomeTrianglesInTheirColours) {
    const QList<QColor> colors = {Qt::red, Qt::green, Qt::blue};
    const QList<Piece> pieces = ScreenConfetti::makePieces(fixedSeed, 3);
    ScreenConfettiMesh mesh;
    // The smallest delay is 0.05 s, so at time 0 no piece has a place.
    mesh.build(pieces, colors, 0, {1920, 1200});
    EXPECT_TRUE(mesh.vertices.empty()) << "nothing shows before the first delay";
    // By 1 s both waves of the bursts have left, the last at 0.73 s at the latest.
    mesh.build(pieces, colors, 1.0, {1920, 1200});
    ASSERT_FALSE(mesh.indices.empty());
    EXPECT_EQ(mesh.indices.size() % 3, 0u);
    for (quint32 index : mesh.indices)
        ASSERT_LT(index, mesh.vertices.size());
    int opaque = 0, clear = 0;
    for (const auto& v : mesh.vertices) {
        if (v.a == 255) {
            ++opaque;
            // The palette is pure red, green and blue, so a solid vertex has exactly one full
            // channel; a mixed colour would mean the wrong palette entry or blending.
            EXPECT_EQ(int(v.r == 255) + int(v.g == 255) + int(v.b == 255), 1);
        } else {
            EXPECT_EQ(v.a, 0);
            ++clear;
        }
    }
    // Clear vertices surround the solid ones, so the colour fades out across the rim and the edges
    // look smooth.
    EXPECT_GT(clear, opaque / 2) << "every outline has its clear rim";
}

} // namespace
