#include "alerts/celebration/edgeglowmesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The crisp line along the very edge, three pixels deep.
constexpr double crispDepth = 3;
// Columns across each edge: close enough that the gradient's straight runs between them show no corner.
constexpr double columnSpacing = 40;

// Coverage at `depth` inside a band [0, width] blurred with `radius` (sigma = radius / 2).
double band(double depth, double width, double radius) {
    const double k = 1 / (0.5 * radius * std::numbers::sqrt2);
    return 0.5 * (std::erf((width - depth) * k) - std::erf(-depth * k));
}

// The depths of the rows: dense where the narrow band bends, sparse in the wide band's long tail, and the
// crisp line's inner edge twice, once on each side of its step.
std::vector<double> rowDepths(double reach) {
    std::vector<double> depths{0, crispDepth, crispDepth};
    for (double depth = crispDepth + 1; depth < reach;)
        depths.push_back(std::exchange(depth, depth + (depth < 32 ? 2 : 6)));
    depths.push_back(reach);
    return depths;
}

struct Premultiplied {
    float r, g, b;
};

Premultiplied premultiplied(const QColor& c) {
    return {float(c.redF() * c.alphaF()), float(c.greenF() * c.alphaF()), float(c.blueF() * c.alphaF())};
}

Premultiplied mix(const Premultiplied& a, const Premultiplied& b, double u) {
    return {float(a.r + (b.r - a.r) * u), float(a.g + (b.g - a.g) * u), float(a.b + (b.b - a.b) * u)};
}

uchar byte(double v) {
    return uchar(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

} // namespace

double EdgeGlowMesh::reach(double pulse) {
    // Four sigmas of the wide band past its width, with a pixel to spare.
    return std::ceil(46 * pulse + 92) + 1;
}

double EdgeGlowMesh::coverage(double depth, double pulse, bool crisp) {
    const double wide = band(depth, 46 * pulse, 46);
    const double narrow = band(depth, 14 * pulse, 10);
    return 1 - (1 - wide) * (1 - narrow) * (crisp ? 0.1 : 1);
}

void EdgeGlowMesh::build(const Look& look, const QSizeF& canvas) {
    vertices.clear();
    indices.clear();
    const double w = canvas.width();
    const double h = canvas.height();
    if (w <= 0 || h <= 0)
        return;
    const double deepest = std::min(w, h) / 2;
    std::vector<double> depths = rowDepths(std::min(reach(look.pulse), deepest));
    // The rows before the step hold the crisp line.
    std::vector<double> alphas;
    for (size_t row = 0; row < depths.size(); ++row)
        alphas.push_back(coverage(depths[row], look.pulse, row < 2));
    std::array<Premultiplied, 4> stops;
    for (int i = 0; i < 4; ++i)
        stops[i] = premultiplied(look.stops[i]);
    const QPointF centre(w / 2, h / 2);
    const auto colourAt = [&](QPointF p) {
        const double angle = std::atan2(p.y() - centre.y(), p.x() - centre.x());
        const double turns = (angle - look.turn) / (2 * std::numbers::pi);
        const double u = (turns - std::floor(turns)) * 4;
        const int stop = std::min(int(u), 3);
        return mix(stops[stop], stops[(stop + 1) % 4], u - stop);
    };

    // Each edge runs from corner to corner; at depth d its points move in by d and stay within the inset
    // corners, so the columns at the corners follow the diagonals where two edges' depths meet.
    struct Edge {
        QPointF from, to, inward;
    };
    const Edge edges[] = {{{0, 0}, {w, 0}, {0, 1}},
                          {{w, 0}, {w, h}, {-1, 0}},
                          {{w, h}, {0, h}, {0, -1}},
                          {{0, h}, {0, 0}, {1, 0}}};
    // Rows 1 and 2 share a depth: no triangle joins them.
    const auto joined = [](size_t row) { return row != 1; };
    for (const Edge& edge : edges) {
        const QPointF along = edge.to - edge.from;
        const double length = std::hypot(along.x(), along.y());
        const int columns = std::max(1, int(std::ceil(length / columnSpacing)));
        const auto first = quint32(vertices.size());
        for (int column = 0; column <= columns; ++column) {
            const double s = length * column / columns;
            for (size_t row = 0; row < depths.size(); ++row) {
                const double d = depths[row];
                const double clamped = std::clamp(s, d, length - d);
                const QPointF p = edge.from + along * (clamped / length) + edge.inward * d;
                const Premultiplied c = colourAt(p);
                const double a = alphas[row];
                vertices.push_back(
                    {float(p.x()), float(p.y()), byte(c.r * a), byte(c.g * a), byte(c.b * a), byte(a)});
            }
        }
        const auto rows = quint32(depths.size());
        for (quint32 column = 0; column < quint32(columns); ++column)
            for (quint32 row = 0; row + 1 < rows; ++row) {
                if (!joined(row))
                    continue;
                const quint32 a = first + column * rows + row;
                const quint32 b = a + rows;
                indices.insert(indices.end(), {a, b, a + 1, a + 1, b, b + 1});
            }
    }
}
