import QtQuick
import QtQuick.Controls
import Pennyloft.App
import Pennyloft.Design

ApplicationWindow {
    id: window

    title: "Pennyloft Settings"
    width: 520
    height: 360
    minimumWidth: 420
    minimumHeight: 240
    color: Theme.background

    CommandShortcuts {
        window: window
    }

    SettingsView {
        anchors.fill: parent
    }
}
