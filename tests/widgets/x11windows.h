#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QStringList>

#include <cstdint>

// The X server's view of top-level windows, read on a connection of the test's own, as a window manager
// or a taskbar would read them.
class X11Windows {
public:
    // On `display`, or on DISPLAY when none is given.
    explicit X11Windows(const QByteArray& display = {});
    ~X11Windows();
    X11Windows(const X11Windows&) = delete;
    X11Windows& operator=(const X11Windows&) = delete;

    bool connected() const { return m_connection != nullptr; }
    // Mapped top-level windows whose _NET_WM_PID is `pid`.
    QList<std::uint32_t> mappedWindowsOf(qint64 pid) const;
    // The names of the atoms in _NET_WM_STATE.
    QStringList states(std::uint32_t window) const;
    // _NET_WM_DESKTOP; 0xFFFFFFFF is every workspace.
    std::uint32_t desktop(std::uint32_t window) const;
    // Whether WM_HINTS lets the window manager give it the keyboard.
    bool acceptsFocus(std::uint32_t window) const;
    // The bits per pixel of the window's visual: 32 for one with an alpha channel.
    int depth(std::uint32_t window) const;
    // Paints the root window in one colour, so that what shows through a window is known.
    void setRootColor(QRgb color) const;
    // The screen as shown, read from the root window.
    QImage screenImage(const QRect& area) const;
    // Whether a compositing manager runs on the first screen.
    bool compositorPresent() const;

private:
    struct xcb_connection_t* m_connection = nullptr;
};
