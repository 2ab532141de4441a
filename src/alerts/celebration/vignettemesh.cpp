#include "alerts/celebration/vignettemesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double scrimAlpha = 0.22;
constexpr double vignetteAlpha = 0.28;
// The vignette is clear within `clearRadius` of the centre and full from `fullRadius` out.
constexpr double clearRadius = 200;
constexpr double fullRadius = 1400;
// Spokes round the centre: the chords between them stray from the circles by under a pixel on any screen.
constexpr int spokes = 96;

uchar byte(double v) {
    return uchar(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

} // namespace

void VignetteMesh::build(const QColor& tint, const QSizeF& canvas) {
    vertices.clear();
    indices.clear();
    if (canvas.isEmpty())
        return;
    const QPointF centre(canvas.width() / 2, canvas.height() / 2);
    // The outermost ring's chords still pass beyond the screen's corners.
    const double cover = std::hypot(centre.x(), centre.y()) / std::cos(std::numbers::pi / spokes) + 1;
    std::vector<double> radii{0, clearRadius};
    if (fullRadius < cover)
        radii.push_back(fullRadius);
    radii.push_back(std::max(cover, clearRadius + 1));

    for (double radius : radii) {
        const double a = std::clamp((radius - clearRadius) / (fullRadius - clearRadius), 0.0, 1.0) *
                         tint.alphaF() * vignetteAlpha;
        const double alpha = a + scrimAlpha * (1 - a);
        for (int spoke = 0; spoke < spokes; ++spoke) {
            const double angle = 2 * std::numbers::pi * spoke / spokes;
            vertices.push_back({float(centre.x() + radius * std::cos(angle)),
                                float(centre.y() + radius * std::sin(angle)), byte(tint.redF() * a),
                                byte(tint.greenF() * a), byte(tint.blueF() * a), byte(alpha)});
        }
    }
    // The first ring is the centre, repeated once per spoke.
    for (quint32 ring = 0; ring + 1 < quint32(radii.size()); ++ring)
        for (quint32 spoke = 0; spoke < quint32(spokes); ++spoke) {
            const quint32 next = (spoke + 1) % spokes;
            const quint32 inner = ring * spokes;
            const quint32 outer = inner + spokes;
            if (ring > 0)
                indices.insert(indices.end(), {inner + spoke, outer + spoke, inner + next});
            indices.insert(indices.end(), {inner + next, outer + spoke, outer + next});
        }
}
