#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the tray panel's top-left corner goes on `screen`: beside the tray icon when the tray tells where it
// is (XEmbed), else beside the pointer (StatusNotifierItem hosts never tell); below the anchor in the
// screen's top half, above it in the bottom half; never closer than 8 px to the screen's edges.
QPoint trayPanelPlacement(const QRect& iconGeometry, const QPoint& pointer, const QRect& screen,
                          const QSize& panel);
