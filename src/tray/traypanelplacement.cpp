/*
 * Anchors the panel to the tray icon, or to a one-pixel square at the pointer, centres it across
 * that anchor and then pulls both axes inside the screen.
 */
#include "tray/traypanelplacement.h"

#include <algorithm>

namespace {

constexpr int inset = 8;
constexpr int gap = 4;

int clampedInside(int position, int length, int start, int end) {
    // The start edge wins, so a panel longer than the screen overruns only the far end.
    return std::max(start + inset, std::min(position, end - inset - length));
}

} // namespace

QPoint trayPanelPlacement(const QRect& iconGeometry, const QPoint& pointer, const QRect& screen,
                          const QSize& panel) {
    const QRect anchor =
        iconGeometry.isValid() && !iconGeometry.isEmpty() ? iconGeometry : QRect(pointer, QSize(1, 1));
    const bool below = anchor.top() + anchor.height() / 2 < screen.top() + screen.height() / 2;
    const int y = below ? anchor.bottom() + 1 + gap : anchor.top() - gap - panel.height();
    const int x = anchor.left() + anchor.width() / 2 - panel.width() / 2;
    return {clampedInside(x, panel.width(), screen.left(), screen.right() + 1),
            clampedInside(y, panel.height(), screen.top(), screen.bottom() + 1)};
}
