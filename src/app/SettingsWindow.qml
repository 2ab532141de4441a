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
    color: Theme.background

    CommandShortcuts {
        window: window
    }

    SettingsView {
        anchors.fill: parent
        host: "settings"
    }
}
