import QtQuick
import QtQuick.Controls
import Pennyloft.App

ApplicationWindow {
    title: "Pennyloft Settings"
    width: 520
    height: 360
    minimumWidth: 420
    minimumHeight: 240

    SettingsView {
        anchors.fill: parent
    }
}
