#pragma once

#include <QList>
#include <QRect>

struct xcb_connection_t;

// The X11 side of windows that float above the desktop or sit on it: whether a compositor blends
// translucent windows, which part of a window takes the pointer, and the states of a desktop widget.
namespace X11WindowShape {

// A compositor owns the _NET_WM_CM_S<screen> selection while it runs.
bool compositorPresent(xcb_connection_t* connection, int screen);

// The screen number of the DISPLAY text (":0.1" is screen 1); 0 when it names none.
int screenOfDisplay(const QByteArray& display);

// The input region of `window`: clicks outside these rectangles go to the windows below. No rectangles
// make the window wholly click-through.
void setInputRegion(xcb_connection_t* connection, quint32 window, const QList<QRect>& rectangles);

// The input region as the X server holds it.
QList<QRect> inputRegion(xcb_connection_t* connection, quint32 window);

// Out of the taskbar and the pager and on every workspace. Set before the window is first mapped, which is
// when the window manager reads them.
void setDesktopWidgetStates(xcb_connection_t* connection, quint32 window);

// A notification surface that asks for no shadow: _NET_WM_WINDOW_TYPE_NOTIFICATION and _COMPTON_SHADOW = 0,
// which shadowing compositors read when the window is mapped.
void setNotificationSurface(xcb_connection_t* connection, quint32 window);

// Whether the window manager holds `state` (such as "_NET_WM_STATE_MAXIMIZED_VERT") in the window's
// _NET_WM_STATE; it keeps them while the window is minimized.
bool hasState(xcb_connection_t* connection, quint32 window, const QByteArray& state);

// The desktop's startup id (an X11 activation token) on a window already shown, so that the window
// manager lets the window that it names take the focus.
void setStartupID(xcb_connection_t* connection, quint32 window, const QByteArray& id);

} // namespace X11WindowShape
