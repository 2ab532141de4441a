/*
 * Passes the QML call straight to WindowPlacement and keeps no state.
 */
#include "design/windows.h"

#include "design/windowplacement.h"

void Windows::openOver(QWindow* window, QWindow* opener) {
    WindowPlacement::openOver(window, opener);
}
