import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.App

// The six screens, then the tracked apps with their revenue.
Pane {
    id: sidebar
    padding: 8

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        Repeater {
            model: AppCommands.screens
            delegate: ItemDelegate {
                required property var modelData
                Layout.fillWidth: true
                topPadding: 4 + 6
                bottomPadding: 4 + 6
                text: modelData.title
                highlighted: AppModel.sidebarAppID.length === 0 && AppModel.sidebarSelection === modelData.item
                onClicked: AppModel.selectSidebarItem(modelData.item)
                Accessible.name: modelData.title
            }
        }
    }
}
