import QtQuick
import QtQuick.Controls
import Pennyloft.App
import Pennyloft.Design

ApplicationWindow {
    id: window

    title: "Settings"
    width: 560
    height: 640
    minimumWidth: 520
    minimumHeight: 420
    // A dialog to the window manager, so that it stays with the window it was opened from.
    flags: Qt.Dialog
    color: Theme.background

    CommandShortcuts {
        window: window
    }
    FocusRing {}

    SettingsView {
        anchors.fill: parent
        host: "settings"
    }
}
