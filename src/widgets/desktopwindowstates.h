#pragma once

class QWindow;

// The X11 side of a desktop widget window (X11 or XWayland; elsewhere these do nothing).
namespace DesktopWindowStates {

// Out of the taskbar and the pager and on every workspace. Set before the window is first mapped, which is
// when the window manager reads them.
void setBeforeMapping(QWindow& window);
// Whether a compositing manager runs on the window's screen, so that a transparent window shows the desktop.
bool compositorRunning();

} // namespace DesktopWindowStates
