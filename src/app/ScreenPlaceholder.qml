import QtQuick
import QtQuick.Controls
import Pennyloft.App

// Stands in the detail column for a screen that is not part of this version yet.
Item {
    id: placeholder

    // A screen's stored name; empty shows the tree.
    property string item: ""
    readonly property var screen: AppCommands.screens.find(s => s.item === placeholder.item) || AppCommands.screens[0]

    Column {
        anchors.centerIn: parent
        spacing: 8

        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: placeholder.screen.title
            textFormat: Text.PlainText
            font.pixelSize: 22
            font.weight: Font.DemiBold
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "This screen isn't available yet."
            textFormat: Text.PlainText
            opacity: 0.7
        }
    }
}
