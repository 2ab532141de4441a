/*
 * Talks to the X server over Qt's own connection, to set window manager hints on a window and to
 * ask whether a compositor runs. Both public functions fetch the connection first; without one,
 * the former does nothing and the latter answers false.
 */
#include "widgets/desktopwindowstates.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

xcb_connection_t* x11Connection() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    // The 0 lets the server create a name it does not know yet, so XCB_ATOM_NONE comes back only
    // when the request fails.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : XCB_ATOM_NONE;
}

} // namespace

namespace DesktopWindowStates {

void setBeforeMapping(QWindow& window) {
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    // winId() creates the native window if there is none yet, which gives the properties a target
    // before mapping.
    const auto id = xcb_window_t(window.winId());
    // Qt adds its own states (below, for the stays-on-bottom hint) to this list when it maps the window.
    const std::vector<xcb_atom_t> states{atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                         atom(connection, "_NET_WM_STATE_SKIP_PAGER"),
                                         atom(connection, "_NET_WM_STATE_STICKY")};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom(connection, "_NET_WM_STATE"),
                        XCB_ATOM_ATOM, 32, uint32_t(states.size()), states.data());
    // The window manager convention for a window that is on all desktops.
    const uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom(connection, "_NET_WM_DESKTOP"),
                        XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    // xcb queues requests; this sends them now.
    xcb_flush(connection);
}

bool compositorRunning() {
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return false;
    // The manager of the first screen; desktops with one X screen per monitor are long gone.
    const xcb_get_selection_owner_cookie_t cookie =
        xcb_get_selection_owner(connection, atom(connection, "_NET_WM_CM_S0"));
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(connection, cookie, nullptr), &std::free);
    return reply && reply->owner != XCB_NONE;
}

} // namespace DesktopWindowStates
