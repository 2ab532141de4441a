/*
 * Generates confetti from a seed and computes where each piece is at a given time. A hash of the
 * seed starts a random sequence from which the pieces take their properties, and makePieces keeps
 * the latest list. place() is a closed formula of piece, time and canvas with no state between
 * frames, so frames can be skipped or drawn in any order.
 */
#include "alerts/celebration/screenconfetti.h"

#include <cmath>
#include <numbers>

namespace ScreenConfetti {

namespace {

// Knuth's MMIX generator; each draw is 24 bits of the state's upper half.
class Draws {
public:
    explicit Draws(quint64 state)
        : m_state(state) {}

    // Bits 33 to 56 of the state divided by 2^24 give a value from 0 up to, but not including, 1.
    double next() {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return double((m_state >> 33) & 0xFFFFFF) / 16777216.0;
    }

private:
    quint64 m_state;
};

// Takes two draws for an ellipse, three for a streamer and four for a rectangle. Adding, dropping
// or reordering a draw changes this piece and those after it for the same seed.
void shapeAndSize(Piece& piece, Draws& draws) {
    const double roll = draws.next();
    const double a = draws.next();
    if (roll < 0.2) {
        piece.shape = 1;
        const double d = (6 * a + 7) * 0.9;
        piece.size = {d, d};
    } else if (a < 0.18) {
        piece.shape = 2;
        piece.size = {3.5, 18 + 12 * draws.next()};
    } else {
        piece.shape = 0;
        const double w = 7 + 6 * draws.next();
        piece.size = {w, w * (1.3 + 0.6 * draws.next())};
    }
}

void swingTurnAndColor(Piece& piece, Draws& draws, int colorCount) {
    piece.sway = 10 + 40 * draws.next();
    piece.swayPhase = 6.3 * draws.next();
    piece.spin = 16 * (draws.next() - 0.5);
    piece.flip = 3 + 9 * draws.next();
    // A draw stays below 1, so the index stays below a positive count: with 3 colours the highest
    // is int(2.99) = 2.
    piece.color = int(draws.next() * colorCount);
}

QList<Piece> generate(const QUuid& seed, int colorCount) {
    Draws draws(seedHash(seed));
    QList<Piece> pieces;
    pieces.reserve(2 * burstPiecesPerSide + rainPieces);
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < burstPiecesPerSide; ++i) {
            Piece piece;
            const double spread = 0.12 + 0.5 * draws.next();
            const double speed = 1.05 + 0.95 * draws.next();
            // y grows downwards, so -pi/2 points straight up. The left burst leans right and the
            // right burst leans left, both towards the middle.
            const double angle = -std::numbers::pi / 2 + (side == 0 ? spread : -spread);
            piece.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
            // Two waves per side: the first 80 pieces start within 0.05 to 0.23 seconds, the other
            // 50 within 0.55 to 0.73.
            piece.delay = 0.18 * draws.next() + (i < 80 ? 0.05 : 0.55);
            shapeAndSize(piece, draws);
            swingTurnAndColor(piece, draws, colorCount);
            piece.start = {double(side), 1.02};
            pieces.append(piece);
        }
    }
    for (int i = 0; i < rainPieces; ++i) {
        Piece piece;
        const double x = draws.next();
        piece.start = {x, -0.05 - 0.25 * draws.next()};
        piece.velocity = {0, 0.2 + 0.16 * draws.next()};
        piece.delay = 0.25 + 1.6 * draws.next();
        shapeAndSize(piece, draws);
        swingTurnAndColor(piece, draws, colorCount);
        piece.falling = true;
        pieces.append(piece);
    }
    return pieces;
}

} // namespace

quint64 seedHash(const QUuid& seed) {
    quint64 hash = 0xcbf29ce484222325ULL;
    for (char byte : seed.toRfc4122()) {
        // The cast stops a signed char of 0x80 or above from being sign-extended into the hash's
        // upper bits.
        hash ^= quint8(byte);
        hash *= 0x100000001b3ULL;
    }
    return hash == 0 ? 0x9E3779B97F4A7C15ULL : hash;
}

// The reference is to the shared cache: a call with another seed or count replaces the list behind
// it.
const QList<Piece>& makePieces(const QUuid& seed, int colorCount) {
    // Keyed by the colour count too: pieces made for more colours would index past a shorter list.
    struct Entry {
        QUuid seed;
        int colorCount = -1;
        QList<Piece> pieces;
    };
    static Entry cache;
    if (cache.colorCount != colorCount || cache.seed != seed)
        cache = {seed, colorCount, generate(seed, colorCount)};
    return cache.pieces;
}

std::optional<Placement> place(const Piece& piece, double time, const QSizeF& canvas) {
    const double local = time - piece.delay;
    if (local <= 0)
        return std::nullopt;
    const double w = canvas.width(), h = canvas.height();
    double x, y;
    if (piece.falling) {
        x = piece.start.x() * w + piece.sway * std::sin(2.2 * local + piece.swayPhase);
        y = piece.start.y() * h + local * piece.velocity.y() * h;
    } else {
        // Linear drag of 1.5 per second, gravity of 1.15 canvas heights per second squared.
        const double m = (1 - std::exp(-1.5 * local)) / 1.5;
        // Sideways speed is scaled by the height too, so the launch angle is the same on any
        // aspect ratio. m levels off at 1 / 1.5, so a speed of 0.6 carries a piece at most 0.4
        // heights sideways.
        x = piece.start.x() * w + piece.velocity.x() * h * m;
        y = piece.start.y() * h + piece.velocity.y() * h * m + 1.15 * h * (local - m) / 1.5;
    }
    // Written as a negated conjunction so that a NaN position is dropped as well.
    if (!(x > -60 && x < w + 60 && y < h + 40))
        return std::nullopt;
    // The floor of 0.12 keeps a piece seen edge-on as a sliver: one 10 wide narrows to 1.2, not to
    // nothing.
    return Placement{{x, y}, piece.spin * local, std::max(std::abs(std::cos(piece.flip * local)), 0.12)};
}

} // namespace ScreenConfetti
