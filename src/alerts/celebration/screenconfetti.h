#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QUuid>

#include <optional>

// The celebration's 410 seeded confetti pieces: two bursts from the bottom corners, then rain from the top.
namespace ScreenConfetti {

struct Piece {
    QPointF start;    // fractions of the canvas: x of its width, y of its height
    QPointF velocity; // canvas heights per second
    double delay = 0; // seconds after the start before it shows and moves
    double sway = 0;  // points, the sideways swing of a falling piece
    double swayPhase = 0;
    double spin = 0; // radians per second
    double flip = 0; // radians per second of the horizontal squeeze
    QSizeF size;     // points
    int shape = 0;   // 0 rounded rectangle, 1 ellipse, 2 streamer
    int color = 0;   // index into the colours
    bool falling = false;

    bool operator==(const Piece&) const = default;
};

inline constexpr int burstPiecesPerSide = 130;
inline constexpr int rainPieces = 150;

// The same seed and colour count give the same pieces on every run; the last list is kept.
const QList<Piece>& makePieces(const QUuid& seed, int colorCount);

// Where a piece is drawn at `time` on a canvas of `canvas` points; none before its delay or once out of
// sight (60 beyond either side, 40 below the bottom; above the top they come back).
struct Placement {
    QPointF position;
    double rotation = 0; // radians
    double scaleX = 1;
};
std::optional<Placement> place(const Piece& piece, double time, const QSizeF& canvas);

// FNV-1a 64 of the UUID's 16 bytes, with 0 replaced, so the pieces do not depend on the process.
quint64 seedHash(const QUuid& seed);

} // namespace ScreenConfetti
