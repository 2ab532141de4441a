#pragma once

#include <QList>
#include <QStringList>

#include <cstdint>

// The X server's view of top-level windows, read on a connection of the test's own, as a window manager
// or a taskbar would read them.
class X11Windows {
public:
    X11Windows();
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

private:
    struct xcb_connection_t* m_connection = nullptr;
};
