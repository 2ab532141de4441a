/*
 * Builds one frame's triangles from the confetti pieces. For each piece that place() puts on
 * screen, an outline is made around the origin, squeezed, turned and moved into position, then
 * filled as a fan and ringed with a fading rim. Everything lands in one shared pair of arrays, so
 * a frame needs a single node.
 */
#include "alerts/celebration/screenconfettimesh.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr int cornerSteps = 4;
constexpr int ellipseSteps = 20;
// Sizes the arrays for both outlines: 4 * 5 = 20 points for the rectangle, just enough for the
// ellipse's 20. ellipseSteps must not exceed it.
constexpr int maxOutline = 4 * (cornerSteps + 1);

// The piece's outline around its centre, before its turn and squeeze: an ellipse, or a rounded rectangle
// (a capsule for streamers, whose corners are half their width).
int outline(const ScreenConfetti::Piece& piece, std::array<QPointF, maxOutline>& points) {
    // Unit directions round the ellipse and round the four corners, worked out once.
    static const auto circle = [] {
        std::array<QPointF, ellipseSteps> t;
        for (int i = 0; i < ellipseSteps; ++i) {
            const double a = 2 * std::numbers::pi * i / ellipseSteps;
            t[size_t(i)] = {std::cos(a), std::sin(a)};
        }
        return t;
    }();
    static const auto corners = [] {
        std::array<QPointF, maxOutline> t;
        for (int n = 0; n < maxOutline; ++n) {
            // The integer division picks the corner, the remainder the step within it: n = 7 is
            // corner 1, step 2 of 4, so 90 * 1.5 = 135 degrees.
            const double a =
                std::numbers::pi / 2 * (n / (cornerSteps + 1) + double(n % (cornerSteps + 1)) / cornerSteps);
            t[size_t(n)] = {std::cos(a), std::sin(a)};
        }
        return t;
    }();
    const double w = piece.size.width() / 2, h = piece.size.height() / 2;
    if (piece.shape == 1) {
        for (int i = 0; i < ellipseSteps; ++i)
            points[size_t(i)] = {w * circle[size_t(i)].x(), h * circle[size_t(i)].y()};
        return ellipseSteps;
    }
    // Capped by both half sizes so the corner centres never cross over. A streamer 3.5 wide gets
    // 1.75, which puts its centres on the middle line.
    const double r = std::min({piece.shape == 2 ? w : 1.5, w, h});
    // Same order as the quadrants in `corners`, starting with both signs positive; another order
    // would make the outline cross itself.
    const QPointF centres[] = {{w - r, h - r}, {-(w - r), h - r}, {-(w - r), -(h - r)}, {w - r, -(h - r)}};
    int n = 0;
    for (int corner = 0; corner < 4; ++corner)
        for (int step = 0; step <= cornerSteps; ++step, ++n)
            points[size_t(n)] = centres[corner] + r * corners[size_t(n)];
    return n;
}

// A colour as the vertex colour material takes it: premultiplied bytes.
struct VertexColor {
    uchar r, g, b, a;
};

// Red at alpha 0.4 becomes 102, 0, 0, 102.
VertexColor premultiplied(const QColor& c) {
    const double a = c.alphaF();
    return {uchar(std::lround(c.redF() * a * 255)), uchar(std::lround(c.greenF() * a * 255)),
            uchar(std::lround(c.blueF() * a * 255)), uchar(std::lround(a * 255))};
}

QSGGeometry::ColoredPoint2D vertex(const QPointF& p, VertexColor c) {
    return {float(p.x()), float(p.y()), c.r, c.g, c.b, c.a};
}

} // namespace

void ScreenConfettiMesh::build(const QList<ScreenConfetti::Piece>& pieces, const QList<QColor>& colors,
                               double time, const QSizeF& canvas) {
    vertices.clear();
    indices.clear();
    if (colors.isEmpty())
        return;
    std::vector<VertexColor> fills;
    fills.reserve(size_t(colors.size()));
    for (const QColor& color : colors)
        fills.push_back(premultiplied(color));
    constexpr VertexColor clear{0, 0, 0, 0};
    std::array<QPointF, maxOutline> local;
    std::array<QPointF, maxOutline> screen;
    for (const ScreenConfetti::Piece& piece : pieces) {
        const std::optional<ScreenConfetti::Placement> at = ScreenConfetti::place(piece, time, canvas);
        if (!at)
            continue;
        // Holds the index inside `fills` even if the pieces were made for more colours; the early
        // return above ensures there is at least one.
        const VertexColor color = fills[size_t(qBound(0, piece.color, int(colors.size()) - 1))];
        const int n = outline(piece, local);
        const double c = std::cos(at->rotation), s = std::sin(at->rotation);
        for (int i = 0; i < n; ++i) {
            // The squeeze comes before the turn, so it acts along the piece's own width;
            // afterwards it would skew the shape.
            const double x = local[size_t(i)].x() * at->scaleX, y = local[size_t(i)].y();
            screen[size_t(i)] = at->position + QPointF(x * c - y * s, x * s + y * c);
        }
        // Layout per piece: the centre, n outline points, then n rim points. With n = 20 that is
        // 41 vertices and 60 triangles.
        const quint32 centre = quint32(vertices.size());
        vertices.push_back(vertex(at->position, color));
        for (int i = 0; i < n; ++i)
            vertices.push_back(vertex(screen[size_t(i)], color));
        // The rim: each outline point pushed one pixel out from the centre, fully clear.
        for (int i = 0; i < n; ++i) {
            const QPointF out = screen[size_t(i)] - at->position;
            const double length = std::hypot(out.x(), out.y());
            // An outline point on the centre has no direction; dividing by its zero length would
            // give NaN.
            const QPointF step = length > 0 ? out / length : QPointF();
            vertices.push_back(vertex(screen[size_t(i)] + step, clear));
        }
        for (int i = 0; i < n; ++i) {
            // The modulo closes the ring. With centre = 0, n = 20 and i = 19: a = 20, b = 1, ra =
            // 40, rb = 21, giving one fan triangle and two for the rim.
            const quint32 a = centre + 1 + quint32(i), b = centre + 1 + quint32((i + 1) % n);
            const quint32 ra = a + quint32(n), rb = b + quint32(n);
            indices.insert(indices.end(), {centre, a, b, a, ra, rb, a, rb, b});
        }
    }
}
