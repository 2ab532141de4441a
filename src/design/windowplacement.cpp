#include "design/windowplacement.h"

#include "platform/x11windowshape.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>

namespace WindowPlacement {

namespace {

void handOverToken(QWindow* window, const QByteArray& token) {
    if (token.isEmpty())
        return;
    if (const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        // Made first when it is new: the window manager reads the id when the window maps or when it changes.
        X11WindowShape::setStartupID(x11->connection(), quint32(window->winId()), token);
        return;
    }
    // Qt's Wayland activation reads the token from here when the window asks for the keyboard.
    qputenv("XDG_ACTIVATION_TOKEN", token);
}

// What a minimized window was before: Qt reports only "minimized" then, while the window manager keeps the
// rest of the window's states.
Qt::WindowStates statesBeforeMinimizing(QWindow* window) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return window->windowStates() & ~Qt::WindowMinimized;
    const quint32 id = quint32(window->winId());
    Qt::WindowStates states;
    if (X11WindowShape::hasState(x11->connection(), id, "_NET_WM_STATE_FULLSCREEN"))
        states |= Qt::WindowFullScreen;
    if (X11WindowShape::hasState(x11->connection(), id, "_NET_WM_STATE_MAXIMIZED_VERT") &&
        X11WindowShape::hasState(x11->connection(), id, "_NET_WM_STATE_MAXIMIZED_HORZ"))
        states |= Qt::WindowMaximized;
    return states;
}

} // namespace

void bringForward(QWindow* window, const QByteArray& activationToken) {
    if (!window)
        return;
    handOverToken(window, activationToken);
    if (window->windowStates() & Qt::WindowMinimized) {
        const Qt::WindowStates restored = statesBeforeMinimizing(window);
        if (restored == Qt::WindowNoState)
            window->showNormal();
        else
            window->setWindowStates(restored);
    }
    // Not show(), which would also take a maximized window out of that state.
    window->setVisible(true);
    window->raise();
    window->requestActivate();
}

void openOver(QWindow* window, QWindow* opener) {
    if (!window || !opener || opener == window)
        return;
    window->setTransientParent(opener);
    // Content on content: both frames come from the same window manager.
    const QRect over = opener->geometry();
    QRect placed(QPoint(), window->size());
    placed.moveCenter(over.center());
    if (const QScreen* screen = opener->screen()) {
        const QRect room = screen->availableGeometry();
        placed.moveLeft(
            std::clamp(placed.left(), room.left(), std::max(room.left(), room.right() - placed.width())));
        placed.moveTop(
            std::clamp(placed.top(), room.top(), std::max(room.top(), room.bottom() - placed.height())));
    }
    window->setPosition(placed.topLeft());
}

} // namespace WindowPlacement
