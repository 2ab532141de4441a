#pragma once

#include <QByteArray>

class QWindow;

// Where the desktop expects the application's windows: a window asked for comes to the front restored and
// with the keyboard, and a window opened from another one belongs to it and opens over it.
namespace WindowPlacement {

// Shows `window`, restores it when it is minimized (keeping it maximized or full screen when it was), raises
// it and asks for the keyboard. `activationToken` is the desktop's token for this request (an XDG
// activation token, or an X11 startup id), which lets the window take the focus; empty when none was given.
void bringForward(QWindow* window, const QByteArray& activationToken = {});

// Makes `window` transient for `opener` and places it centred over it, kept on the opener's screen. No
// opener leaves the window where the window manager puts it.
void openOver(QWindow* window, QWindow* opener);

} // namespace WindowPlacement
