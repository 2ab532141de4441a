#include "x11windows.h"

#include "platform/x11windowshape.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : XCB_ATOM_NONE;
}

QString atomName(xcb_connection_t* c, xcb_atom_t a) {
    const Reply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, a), nullptr),
                                                 &std::free);
    if (!reply)
        return {};
    return QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                               xcb_get_atom_name_name_length(reply.get()));
}

Reply<xcb_get_property_reply_t> property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name,
                                         xcb_atom_t type) {
    return {xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 1024), nullptr),
            &std::free};
}

} // namespace

X11Windows::X11Windows(const QByteArray& display) {
    xcb_connection_t* connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
}

X11Windows::~X11Windows() {
    if (m_connection)
        xcb_disconnect(m_connection);
}

namespace {

xcb_window_t rootOf(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

} // namespace

QList<std::uint32_t> X11Windows::mappedWindowsOf(qint64 pid) const {
    QList<std::uint32_t> found;
    if (!m_connection)
        return found;
    const xcb_window_t root = rootOf(m_connection);
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, root), nullptr), &std::free);
    if (!tree)
        return found;
    const xcb_atom_t pidAtom = atom(m_connection, "_NET_WM_PID");
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(m_connection,
                                            xcb_get_window_attributes(m_connection, children[i]), nullptr),
            &std::free);
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        const auto value = property(m_connection, children[i], pidAtom, XCB_ATOM_CARDINAL);
        if (value && xcb_get_property_value_length(value.get()) == 4 &&
            *static_cast<const std::uint32_t*>(xcb_get_property_value(value.get())) == std::uint32_t(pid))
            found.append(children[i]);
    }
    return found;
}

QStringList X11Windows::states(std::uint32_t window) const {
    QStringList names;
    const auto value = property(m_connection, window, atom(m_connection, "_NET_WM_STATE"), XCB_ATOM_ATOM);
    if (!value)
        return names;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(value.get()));
    for (int i = 0; i < xcb_get_property_value_length(value.get()) / 4; ++i)
        names.append(atomName(m_connection, atoms[i]));
    return names;
}

std::uint32_t X11Windows::desktop(std::uint32_t window) const {
    const auto value =
        property(m_connection, window, atom(m_connection, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL);
    if (!value || xcb_get_property_value_length(value.get()) != 4)
        return 0;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(value.get()));
}

bool X11Windows::acceptsFocus(std::uint32_t window) const {
    // WM_HINTS: flags, then input; the input hint counts only when its flag (1) is set.
    const auto value = property(m_connection, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS);
    if (!value || xcb_get_property_value_length(value.get()) < 8)
        return true;
    const auto* hints = static_cast<const std::uint32_t*>(xcb_get_property_value(value.get()));
    return !(hints[0] & 1) || hints[1] != 0;
}

int X11Windows::depth(std::uint32_t window) const {
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr), &std::free);
    return geometry ? geometry->depth : 0;
}

void X11Windows::setRootColor(QRgb color) const {
    const xcb_window_t root = rootOf(m_connection);
    const uint32_t pixel = color & 0xFFFFFF; // a 24-bit TrueColor screen
    xcb_change_window_attributes(m_connection, root, XCB_CW_BACK_PIXEL, &pixel);
    xcb_clear_area(m_connection, 0, root, 0, 0, 0, 0);
    xcb_flush(m_connection);
}

QImage X11Windows::screenImage(const QRect& area) const {
    const Reply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(m_connection,
                            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, rootOf(m_connection),
                                          int16_t(area.x()), int16_t(area.y()), uint16_t(area.width()),
                                          uint16_t(area.height()), ~0u),
                            nullptr),
        &std::free);
    if (!image || xcb_get_image_data_length(image.get()) < 4 * area.width() * area.height())
        return {};
    // 32 bits a pixel on a 24-bit screen, blue first: Qt's RGB32 on a little-endian machine.
    return QImage(xcb_get_image_data(image.get()), area.width(), area.height(), 4 * area.width(),
                  QImage::Format_RGB32)
        .copy();
}

bool X11Windows::compositorPresent() const {
    return X11WindowShape::compositorPresent(m_connection, 0);
}
