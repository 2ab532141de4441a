#pragma once

#include <QColor>

// `base` moved toward `other` by `fraction` (0 keeps base, 1 gives other) in Oklab, so that mixing toward
// white or black keeps the hue as the eye sees it; the opacity stays base's.
QColor mixedColor(const QColor& base, const QColor& other, double fraction);
