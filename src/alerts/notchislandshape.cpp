/*
 * Traces the island's outline as one closed path: down the left side, along the bottom and up the
 * right, with a cubic curve at each corner.
 */
#include "alerts/notchislandshape.h"

#include <algorithm>

namespace {

// Control-point fractions of a quarter circle drawn as one cubic curve.
constexpr double kappa = 0.5523;
constexpr double rest = 1 - kappa;

} // namespace

QPainterPath notchIslandShape(const QRectF& rect, double radius) {
    // A 200 × 32 rectangle with radius 20 gets c = min(20, 16, 50) = 16. A negative radius becomes
    // 0, which leaves a plain rectangle.
    const double c = std::max(0.0, std::min({radius, rect.height() / 2, rect.width() / 4}));
    const double top = rect.top();
    const double bottom = rect.bottom();
    const double left = rect.left() + c;
    const double right = rect.right() - c;

    QPainterPath path;
    path.moveTo(rect.left(), top);
    path.cubicTo(rect.left() + kappa * c, top, left, top + rest * c, left, top + c);
    path.lineTo(left, bottom - c);
    path.cubicTo(left, bottom - rest * c, left + rest * c, bottom, left + c, bottom);
    path.lineTo(right - c, bottom);
    path.cubicTo(right - rest * c, bottom, right, bottom - rest * c, right, bottom - c);
    path.lineTo(right, top + c);
    path.cubicTo(right, top + rest * c, rect.right() - kappa * c, top, rect.right(), top);
    path.closeSubpath();
    return path;
}
