/*
 * Checks the two backdrop meshes by working out on the CPU what their triangles would draw, with
 * no window needed. A test builds a mesh for a canvas, walks a grid of sample points and collects
 * the triangles that hold each one. The number of hits reveals gaps and double drawing, and the
 * interpolated colour is compared with the formula for that depth or radius.
 */
#include "alerts/celebration/edgeglowmesh.h"
#include "alerts/celebration/vignettemesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Channels run from 0 to 1, with the colours premultiplied by alpha as the vertices store them.
struct Rgba {
    double r, g, b, a;
};

// What the mesh draws at `p`: each triangle holding it, interpolated between its corners, as the rasteriser
// would. More than one hit is a pixel drawn twice.
std::vector<Rgba> hitsAt(const std::vector<QSGGeometry::ColoredPoint2D>& vertices,
                         const std::vector<quint32>& indices, QPointF p) {
    std::vector<Rgba> hits;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const auto& a = vertices[indices[i]];
        const auto& b = vertices[indices[i + 1]];
        const auto& c = vertices[indices[i + 2]];
        // Twice the signed area. Dividing by it below cancels the sign, so triangles wound either
        // way are found; one without area has no inside and is skipped.
        const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        if (std::abs(area) < 1e-9)
            continue;
        // Barycentric weights of a, b and c: 1/3 each at the centroid, and 1, 0, 0 at corner a. A
        // negative weight puts the point outside, while zero is an edge and counts as a hit, for
        // both triangles that share it.
        const double u = ((b.x - p.x()) * (c.y - p.y()) - (c.x - p.x()) * (b.y - p.y())) / area;
        const double v = ((c.x - p.x()) * (a.y - p.y()) - (a.x - p.x()) * (c.y - p.y())) / area;
        const double w = 1 - u - v;
        if (u < 0 || v < 0 || w < 0)
            continue;
        const auto mix = [&](uchar ca, uchar cb, uchar cc) { return (u * ca + v * cb + w * cc) / 255; };
        hits.push_back({mix(a.r, b.r, c.r), mix(a.g, b.g, c.g), mix(a.b, b.b, c.b), mix(a.a, b.a, c.a)});
    }
    return hits;
}

EdgeGlowMesh::Look look(double pulse) {
    return {.turn = 0.7,
            .pulse = pulse,
            .stops = {QColor("#5E5CE6"), QColor(255, 214, 77), QColor("#A8A7F2"), QColor(255, 46, 84)}};
}

// Points off the rows' half-pixel depths, so that none falls on an edge two triangles share.
std::vector<QPointF> samples(const QSizeF& canvas, double step) {
    std::vector<QPointF> points;
    for (double y = 0.29; y < canvas.height(); y += step * 0.93)
        for (double x = 0.37; x < canvas.width(); x += step)
            points.emplace_back(x, y);
    return points;
}

TEST(EdgeGlowMesh, CoversTheEdgesOnceWithTheBandsCoverage) {
    struct Case {
        QSizeF canvas;
        double pulse;
    };
    // A screen, and one so small that the glow meets itself in the middle.
    for (const Case c : {Case{{1920, 1200}, 1}, {{1920, 1200}, 0.6}, {{300, 180}, 1}}) {
        SCOPED_TRACE(testing::Message() << c.canvas.width() << "x" << c.canvas.height() << " " << c.pulse);
        EdgeGlowMesh mesh;
        mesh.build(look(c.pulse), c.canvas);
        // The glow stops at the middle of the shorter side. On 300 × 180 that caps it at 90, the
        // greatest depth a point can have there.
        const double reach =
            std::min(EdgeGlowMesh::reach(c.pulse), std::min(c.canvas.width(), c.canvas.height()) / 2);
        for (const QPointF p : samples(c.canvas, c.canvas.width() / 147)) {
            const double depth =
                std::min({p.x(), p.y(), c.canvas.width() - p.x(), c.canvas.height() - p.y()});
            // Deep inside, a few points suffice.
            if (depth > reach + 8 && std::lround(p.x() + p.y()) % 5 != 0)
                continue;
            const std::vector<Rgba> hits = hitsAt(mesh.vertices, mesh.indices, p);
            if (depth > reach) {
                ASSERT_TRUE(hits.empty()) << p.x() << "," << p.y();
                continue;
            }
            ASSERT_EQ(hits.size(), 1u) << p.x() << "," << p.y();
            // Depths under 3 take the coverage with the crisp line. The tolerance is two steps of
            // an 8-bit channel.
            EXPECT_NEAR(hits[0].a, EdgeGlowMesh::coverage(depth, c.pulse, depth < 3), 2.0 / 255)
                << p.x() << "," << p.y();
            // Premultiplied.
            EXPECT_LE(std::max({hits[0].r, hits[0].g, hits[0].b}), hits[0].a + 1.0 / 255);
        }
    }
}

TEST(EdgeGlowMesh, TheCrispLineIsThreePixelsDeepAndTheTailFadesOut) {
    // The line covers nine tenths of what the glow leaves open: a glow of 0.5 would give 1 - 0.1 ×
    // 0.5 = 0.95.
    EXPECT_NEAR(EdgeGlowMesh::coverage(0, 1, true), 1 - 0.1 * (1 - EdgeGlowMesh::coverage(0, 1, false)),
                1e-12);
    EXPECT_GT(EdgeGlowMesh::coverage(0.5, 1, true), 0.9);
    // Less than half an 8-bit step rounds to nothing, so ending the mesh at this depth leaves no
    // visible edge.
    for (double pulse : {0.6, 0.8, 1.0})
        EXPECT_LT(EdgeGlowMesh::coverage(EdgeGlowMesh::reach(pulse), pulse, false), 0.5 / 255) << pulse;
}

TEST(EdgeGlowMesh, NothingForAnEmptyCanvas) {
    EdgeGlowMesh mesh;
    mesh.build(look(1), {0, 1200});
    EXPECT_TRUE(mesh.indices.empty());
}

TEST(VignetteMesh, CoversTheScreenOnceClearNearTheCentre) {
    const QColor tint("#5E5CE6");
    for (const QSizeF canvas : {QSizeF(1920, 1200), QSizeF(3840, 2160), QSizeF(200, 120)}) {
        SCOPED_TRACE(testing::Message() << canvas.width() << "x" << canvas.height());
        VignetteMesh mesh;
        mesh.build(tint, canvas);
        for (const QPointF p : samples(canvas, canvas.width() / 97)) {
            const std::vector<Rgba> hits = hitsAt(mesh.vertices, mesh.indices, p);
            ASSERT_EQ(hits.size(), 1u) << p.x() << "," << p.y();
            const double r = std::hypot(p.x() - canvas.width() / 2, p.y() - canvas.height() / 2);
            // Zero up to 200 from the centre, full at 1400. In a corner of 1920 × 1200, r is 1132,
            // which gives 0.217; over the flat 0.22 scrim the alpha becomes about 0.39. The 200 ×
            // 120 canvas never gets past 200 and stays at 0.22.
            const double vignette = std::clamp((r - 200) / 1200, 0.0, 1.0) * 0.28;
            EXPECT_NEAR(hits[0].a, vignette + 0.22 * (1 - vignette), 1.5 / 255) << p.x() << "," << p.y();
            // The scrim is black, so it adds alpha but no blue; the tint comes from the vignette
            // alone.
            EXPECT_NEAR(hits[0].b, tint.blueF() * vignette, 1.5 / 255) << p.x() << "," << p.y();
        }
    }
}

} // namespace
