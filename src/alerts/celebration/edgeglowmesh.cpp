#include "alerts/celebration/edgeglowmesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The crisp line along the very edge, three pixels deep.
constexpr double crispDepth = 3;
// Between columns the gradient is straight in the angle; this far apart the angle's own bend stays under
// a level of colour. Its stops' rays get columns of their own.
constexpr double columnSpacing = 160;
// How far the coverage between two rows may stray from the true one.
constexpr double rowTolerance = 1.0 / 255;

// Coverage at `depth` inside a band [0, width] blurred with `radius` (sigma = radius / 2).
double band(double depth, double width, double radius) {
    const double k = 1 / (0.5 * radius * std::numbers::sqrt2);
    return 0.5 * (std::erf((width - depth) * k) - std::erf(-depth * k));
}

} // namespace

// Rows where straight runs between them follow the coverage to within the tolerance, checked at every half
// pixel: dense where the narrow band bends, sparse in the wide band's tail. The crisp line's inner edge
// comes twice, once on each side of its step.
std::vector<double> EdgeGlowMesh::rowDepths(double reach, double pulse) {
    std::vector<double> samples;
    for (double depth = crispDepth; depth < reach; depth += 0.5)
        samples.push_back(coverage(depth, pulse, false));
    samples.push_back(coverage(reach, pulse, false));
    std::vector<double> depths{0, crispDepth, crispDepth};
    const auto straight = [&](size_t from, size_t to) {
        for (size_t i = from + 1; i < to; ++i) {
            const double run =
                samples[from] + (samples[to] - samples[from]) * double(i - from) / double(to - from);
            if (std::abs(run - samples[i]) > rowTolerance)
                return false;
        }
        return true;
    };
    for (size_t from = 0; from + 1 < samples.size();) {
        size_t to = from + 1;
        while (to + 1 < samples.size() && straight(from, to + 1))
            ++to;
        depths.push_back(to + 1 == samples.size() ? reach : crispDepth + 0.5 * double(to));
        from = to;
    }
    return depths;
}

namespace {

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
    std::vector<double> depths = rowDepths(std::min(reach(look.pulse), deepest), look.pulse);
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

    // Each edge runs from corner to corner. Its columns head for the centre, along which the gradient's
    // colour holds, and stay within the inset corners, so that those at the corners follow the diagonals
    // where two edges' depths meet.
    struct Edge {
        QPointF from, to, inward;
    };
    const Edge edges[] = {{{0, 0}, {w, 0}, {0, 1}},
                          {{w, 0}, {w, h}, {-1, 0}},
                          {{w, h}, {0, h}, {0, -1}},
                          {{0, h}, {0, 0}, {1, 0}}};
    // Rows 1 and 2 share a depth: no triangle joins them.
    const auto joined = [](size_t row) { return row != 1; };
    const auto dot = [](QPointF a, QPointF b) { return a.x() * b.x() + a.y() * b.y(); };
    for (const Edge& edge : edges) {
        const QPointF along = edge.to - edge.from;
        const double length = std::hypot(along.x(), along.y());
        const QPointF unit = along / length;
        // The centre's place along the edge and its depth from it.
        const double centreAlong = dot(centre - edge.from, unit);
        const double centreDepth = dot(centre - edge.from, edge.inward);
        std::vector<double> columns;
        const int spans = std::max(1, int(std::ceil(length / columnSpacing)));
        for (int span = 0; span <= spans; ++span)
            columns.push_back(length * span / spans);
        for (int k = 0; k < 4; ++k) {
            const double angle = look.turn + k * std::numbers::pi / 2;
            const QPointF ray(std::cos(angle), std::sin(angle));
            const double towardEdge = -dot(ray, edge.inward);
            if (towardEdge <= 0)
                continue;
            const double s = dot(centre + ray * (centreDepth / towardEdge) - edge.from, unit);
            if (s > 2 && s < length - 2)
                columns.push_back(s);
        }
        std::sort(columns.begin(), columns.end());
        columns.erase(
            std::unique(columns.begin(), columns.end(), [](double a, double b) { return b - a < 1; }),
            columns.end());
        const auto first = quint32(vertices.size());
        for (size_t column = 0; column < columns.size(); ++column) {
            const double s = columns[column];
            for (size_t row = 0; row < depths.size(); ++row) {
                const double d = depths[row];
                const double toward = column == 0 ? d
                                      : column + 1 == columns.size()
                                          ? length - d
                                          : s + (centreAlong - s) * d / centreDepth;
                const QPointF p = edge.from + unit * std::clamp(toward, d, length - d) + edge.inward * d;
                const Premultiplied c = colourAt(p);
                const double a = alphas[row];
                vertices.push_back(
                    {float(p.x()), float(p.y()), byte(c.r * a), byte(c.g * a), byte(c.b * a), byte(a)});
            }
        }
        const auto rows = quint32(depths.size());
        for (quint32 column = 0; column + 1 < quint32(columns.size()); ++column)
            for (quint32 row = 0; row + 1 < rows; ++row) {
                if (!joined(row))
                    continue;
                const quint32 a = first + column * rows + row;
                const quint32 b = a + rows;
                indices.insert(indices.end(), {a, b, a + 1, a + 1, b, b + 1});
            }
    }
}
