#pragma once

#include <QRect>

// What the celebration's controller needs of the click-through window it draws in.
class CelebrationWindow {
public:
    virtual ~CelebrationWindow() = default;

    // Screen coordinates; the window takes this size.
    virtual void setFrame(const QRect& frame) = 0;
    // Raised above everything without taking the focus.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
};
