/*
 * Lets the window tests act on and look at the X display from outside Qt's own view of it.
 * xdotool() runs the tool and blocks until it ends or 10 seconds pass. For window properties,
 * property() resolves the name through atom() and fetches the raw value, which atomNames() and
 * cardinal() decode; a failed request arrives as a null reply and becomes an empty list or no
 * value.
 */
#include "x11desktop.h"

#include <QPainter>
#include <QProcess>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// XCB allocates replies with malloc and leaves them to the caller, so they need free() and not
// delete.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    // The 0 lets the server create an atom for a new name, so NONE here means that the request
    // failed.
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

Reply<xcb_get_property_reply_t> property(xcb_connection_t* connection, quint32 window, const char* name,
                                         xcb_atom_t type) {
    // The length counts four-byte units, so 64 fetches at most 256 bytes, or 64 atoms.
    return {xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, window, atom(connection, name), type, 0, 64),
                nullptr),
            &std::free};
}

} // namespace

void WindowBelow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(0, 0), size()), color);
    painter.setPen(Qt::white);
    painter.drawText(QRect(QPoint(0, 0), size()), Qt::AlignBottom | Qt::AlignHCenter,
                     QStringLiteral("window below"));
}

QString xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QList<QByteArray> atomNames(xcb_connection_t* connection, quint32 window, const char* name) {
    QList<QByteArray> names;
    const auto reply = property(connection, window, name, XCB_ATOM_ATOM);
    if (!reply)
        return names;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The value's length is in bytes: 8 bytes make two atoms.
    for (int i = 0; i < xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t)); ++i) {
        const Reply<xcb_get_atom_name_reply_t> atomName(
            xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atoms[i]), nullptr),
            &std::free);
        if (atomName)
            names.append(QByteArray(xcb_get_atom_name_name(atomName.get()),
                                    xcb_get_atom_name_name_length(atomName.get())));
    }
    return names;
}

std::optional<quint32> cardinal(xcb_connection_t* connection, quint32 window, const char* name) {
    const auto reply = property(connection, window, name, XCB_ATOM_CARDINAL);
    // A missing property, or one of another type, comes back with an empty value and not as a null
    // reply, hence the check on the length.
    if (!reply || xcb_get_property_value_length(reply.get()) < int(sizeof(quint32)))
        return std::nullopt;
    return *static_cast<const quint32*>(xcb_get_property_value(reply.get()));
}
