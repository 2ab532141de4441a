/*
 * Joins points with cubic Bézier segments by first choosing a tangent at each point and then
 * turning every neighbouring pair into one segment. Both segments at an inner point use its one
 * tangent, so the curve has no corner there. The path function strings the same segments together
 * for painting.
 */
#include "design/monotonecurve.h"

#include <algorithm>
#include <cmath>

namespace {

double sign(double value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// The tangent at an inner point: zero at a local extremum, else at most twice the smaller neighbouring
// slope, which keeps every Bézier control point within its segment's value range.
double innerTangent(const QPointF& a, const QPointF& b, const QPointF& c) {
    const double h0 = b.x() - a.x();
    const double h1 = c.x() - b.x();
    // Points with equal x have no finite slope, so the tangent is flat.
    if (h0 <= 0 || h1 <= 0)
        return 0;
    const double s0 = (b.y() - a.y()) / h0;
    const double s1 = (c.y() - b.y()) / h1;
    const double p = (s0 * h1 + s1 * h0) / (h0 + h1);
    // Slopes of opposite sign cancel to 0; equal signs give a factor of 2. For (0,0), (1,1), (2,4)
    // the slopes are 1 and 3 and p is 2, so the tangent is 2 × min(1, 3, 1) = 2.
    return (sign(s0) + sign(s1)) * std::min({std::abs(s0), std::abs(s1), 0.5 * std::abs(p)});
}

// Makes the curvature vanish at the open end: a slope of 1 beside a tangent of 2 gives 0.5. It
// serves both ends, as the slope is the same from either side.
double endTangent(const QPointF& a, const QPointF& b, double neighbourTangent) {
    const double h = b.x() - a.x();
    return h > 0 ? (3 * (b.y() - a.y()) / h - neighbourTangent) / 2 : neighbourTangent;
}

} // namespace

QList<CubicSegment> monotoneSegments(const QList<QPointF>& points) {
    QList<CubicSegment> segments;
    const qsizetype n = points.size();
    if (n < 2)
        return segments;
    QList<double> tangents(n, 0.0);
    if (n == 2) {
        const double h = points[1].x() - points[0].x();
        tangents[0] = tangents[1] = h > 0 ? (points[1].y() - points[0].y()) / h : 0;
    } else {
        for (qsizetype i = 1; i + 1 < n; ++i)
            tangents[i] = innerTangent(points[i - 1], points[i], points[i + 1]);
        tangents[0] = endTangent(points[0], points[1], tangents[1]);
        tangents[n - 1] = endTangent(points[n - 2], points[n - 1], tangents[n - 2]);
    }
    segments.reserve(n - 1);
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const QPointF& a = points[i];
        const QPointF& b = points[i + 1];
        // Control points at thirds of the width make x advance evenly along the segment, so the
        // curve cannot turn back.
        const double third = (b.x() - a.x()) / 3;
        segments.append({a,
                         {a.x() + third, a.y() + third * tangents[i]},
                         {b.x() - third, b.y() - third * tangents[i + 1]},
                         b});
    }
    return segments;
}

QPainterPath monotonePath(const QList<QPointF>& points) {
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    for (const CubicSegment& segment : monotoneSegments(points))
        path.cubicTo(segment.control1, segment.control2, segment.end);
    return path;
}
