#pragma once

#include <QRect>
#include <QRectF>

// What the island's controller needs of the window that carries it.
class IslandWindow {
public:
    virtual ~IslandWindow() = default;

    // Screen coordinates; the window keeps its size.
    virtual void place(const QRect& frame) = 0;
    // Shown above everything without taking the focus.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    // Clicks inside `hitFrame` (window coordinates) reach the island; all others pass through.
    virtual void acceptInput(const QRectF& hitFrame) = 0;
    // Every click passes through.
    virtual void ignoreInput() = 0;
};
