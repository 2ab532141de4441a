/*
 * Talks to the X server over XCB and keeps no state of its own between calls. Functions that read
 * wait for a reply, which Reply frees at the end of the scope; functions that write queue their
 * requests and then flush. Names of properties and states pass through atom(), which makes one
 * round trip to the server per name. With a null connection the writers do nothing and the readers
 * return false or an empty list.
 */
#include "platform/x11windowshape.h"

#include <QByteArray>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>

namespace {

// XCB allocates replies with malloc and leaves them to the caller, so they have to go back through
// free; the default deleter of unique_ptr would call delete on them.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t atom(xcb_connection_t* connection, const QByteArray& name) {
    // The 0 is only_if_exists: a name that nobody has interned yet is created, so XCB_ATOM_NONE
    // comes back only when the request fails. The null error pointer means that a failure shows
    // only as a null reply.
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : XCB_ATOM_NONE;
}

} // namespace

namespace X11WindowShape {

bool compositorPresent(xcb_connection_t* connection, int screen) {
    if (!connection)
        return false;
    const xcb_atom_t selection = atom(connection, "_NET_WM_CM_S" + QByteArray::number(screen));
    if (selection == XCB_ATOM_NONE)
        return false;
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    return owner && owner->owner != XCB_NONE;
}

int screenOfDisplay(const QByteArray& display) {
    const qsizetype colon = display.lastIndexOf(':');
    // The search for the dot starts after the last colon, so dots in a host name don't count. For
    // ":0.1" colon is 0, dot is 2 and the text after it gives 1; "host.example:0" has no dot after
    // the colon and gives 0.
    const qsizetype dot = display.indexOf('.', colon + 1);
    if (colon < 0 || dot < 0)
        return 0;
    bool ok = false;
    const int screen = display.mid(dot + 1).toInt(&ok);
    return ok && screen >= 0 ? screen : 0;
}

void setInputRegion(xcb_connection_t* connection, quint32 window, const QList<QRect>& rectangles) {
    if (!connection)
        return;
    QList<xcb_rectangle_t> xcbRectangles;
    // The wire format holds 16-bit signed positions and 16-bit unsigned sizes, so the rectangles
    // have to fit those ranges before these casts.
    for (const QRect& rect : rectangles)
        xcbRectangles.append(
            {int16_t(rect.x()), int16_t(rect.y()), uint16_t(rect.width()), uint16_t(rect.height())});
    // XCB_SHAPE_SO_SET replaces the earlier region instead of adding to it. UNSORTED promises the
    // server nothing about the order of the rectangles, so callers may pass them as they come.
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window,
                         0, 0, uint32_t(xcbRectangles.size()), xcbRectangles.constData());
    // XCB buffers requests, and nothing here waits for a reply that would push them out; without
    // the flush the change could stay in the client.
    xcb_flush(connection);
}

QList<QRect> inputRegion(xcb_connection_t* connection, quint32 window) {
    QList<QRect> result;
    if (!connection)
        return result;
    const Reply<xcb_shape_get_rectangles_reply_t> reply(xcb_shape_get_rectangles_reply(
        connection, xcb_shape_get_rectangles(connection, window, XCB_SHAPE_SK_INPUT), nullptr));
    // A failed request gives the same empty list as a window whose input region is empty; the
    // caller can't tell them apart.
    if (!reply)
        return result;
    // This pointer leads into the memory of the reply, so the reply has to outlive the loop.
    const xcb_rectangle_t* rectangles = xcb_shape_get_rectangles_rectangles(reply.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++i)
        result.append(QRect(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height));
    return result;
}

void setDesktopWidgetStates(xcb_connection_t* connection, quint32 window) {
    if (!connection)
        return;
    // Qt adds its own states (below, for the stays-on-bottom hint) to this list when it maps the window.
    const xcb_atom_t states[] = {atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 atom(connection, "_NET_WM_STATE_SKIP_PAGER"),
                                 atom(connection, "_NET_WM_STATE_STICKY")};
    // Replacing drops whatever states the property held before. With format 32 the length counts
    // atoms, not bytes, so it is 3 here.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_STATE"),
                        XCB_ATOM_ATOM, 32, uint32_t(std::size(states)), states);
    // In the window manager conventions this desktop number means all desktops.
    const uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_DESKTOP"),
                        XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    xcb_flush(connection);
}

void setNotificationSurface(xcb_connection_t* connection, quint32 window) {
    if (!connection)
        return;
    const xcb_atom_t type = atom(connection, "_NET_WM_WINDOW_TYPE_NOTIFICATION");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &type);
    const uint32_t noShadow = 0;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_COMPTON_SHADOW"),
                        XCB_ATOM_CARDINAL, 32, 1, &noShadow);
    xcb_flush(connection);
}

bool hasState(xcb_connection_t* connection, quint32 window, const QByteArray& state) {
    if (!connection)
        return false;
    const xcb_atom_t wanted = atom(connection, state);
    // The first 0 keeps the property in place after the read. The last two numbers are an offset
    // and a length in 32-bit units, so at most the first 64 states are looked at.
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64),
        nullptr));
    if (!reply)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes: three states are 12 bytes and give a count of 3. A window
    // without the property gives 0, so the search below finds nothing.
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    return std::find(atoms, atoms + count, wanted) != atoms + count;
}

void setStartupID(xcb_connection_t* connection, quint32 window, const QByteArray& id) {
    if (!connection || id.isEmpty())
        return;
    // Format 8 makes the length a byte count, which is what QByteArray::size() gives. An empty id
    // never gets here and leaves an earlier one in place.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(connection, "_NET_STARTUP_ID"),
                        atom(connection, "UTF8_STRING"), 8, uint32_t(id.size()), id.constData());
    xcb_flush(connection);
}

} // namespace X11WindowShape
