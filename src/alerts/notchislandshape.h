#pragma once

#include <QPainterPath>
#include <QRectF>

// The outline that grows out of the notch: the top edge runs the full width of `rect`, the upper corners
// flare outwards as concave shoulders and the lower corners are rounded, all of one radius clamped to half
// the height and a quarter of the width. The body is therefore 2 × radius narrower than `rect`.
QPainterPath notchIslandShape(const QRectF& rect, double radius);
