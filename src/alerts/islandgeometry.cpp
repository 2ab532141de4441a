/*
 * Derives the island's place from screen rectangles: the screen is measured first, then the panel
 * is centred on that result, in desktop coordinates throughout.
 */
#include "alerts/islandgeometry.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>

IslandGeometry islandGeometry(const QRect& frame, const QRect& available, std::optional<QSize> fakeNotch) {
    // A frame at y 0 whose free area starts at 32 gives 32; with nothing reserved at the top the
    // difference is 0 and the minimum holds.
    const int menuBarHeight = std::max(available.top() - frame.top(), minimumMenuBarHeight);
    IslandGeometry geometry;
    geometry.screenFrame = frame;
    geometry.menuBarHeight = menuBarHeight;
    geometry.hasNotch = fakeNotch.has_value();
    geometry.notchSize = fakeNotch.value_or(QSize(180, menuBarHeight));
    return geometry;
}

std::optional<IslandGeometry> primaryScreenIslandGeometry(std::optional<QSize> fakeNotch) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return islandGeometry(screen->geometry(), screen->availableGeometry(), fakeNotch);
}

QRect islandPanelFrame(const IslandGeometry& geometry) {
    const QRect& screen = geometry.screenFrame;
    // A 1920 wide screen at x 1920 gives 1920 + 960 − 360 = 2520; on one narrower than the panel,
    // both sides overhang.
    const int left = screen.x() + screen.width() / 2 - islandPanelSize.width() / 2;
    return QRect(QPoint(left, screen.y()), islandPanelSize);
}

std::optional<QSize> parseFakeNotch(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,4})x(\\d{1,4})$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    // The pattern lets zeros through: "0x32" matches but has no area.
    if (size.isEmpty())
        return std::nullopt;
    return size;
}
