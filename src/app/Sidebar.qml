import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.App

// The six screens, then the tracked apps with their revenue; the connection's state at the foot.
Pane {
    id: sidebar
    padding: 8

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: rows.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: rows
                width: parent.width
                spacing: 0

                Repeater {
                    model: AppCommands.screens
                    delegate: ItemDelegate {
                        id: row
                        required property var modelData
                        Layout.fillWidth: true
                        topPadding: 4 + 4
                        bottomPadding: 4 + 4
                        highlighted: AppModel.sidebarAppID.length === 0 && AppModel.sidebarSelection === modelData.item
                        onClicked: AppModel.selectSidebarItem(modelData.item)
                        Accessible.name: modelData.title

                        contentItem: RowLayout {
                            spacing: 8

                            ScreenSymbol {
                                name: row.modelData.symbol
                                Layout.preferredWidth: 16
                                Layout.preferredHeight: 16
                                Accessible.ignored: true
                            }
                            Label {
                                Layout.fillWidth: true
                                text: row.modelData.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: row.highlighted ? row.palette.highlightedText : row.palette.text
                            }
                        }
                    }
                }

                SidebarAppsSection {
                    Layout.fillWidth: true
                }
            }
        }

        ConnectionStatus {
            objectName: "connectionStatus"
            Layout.fillWidth: true
        }
    }
}
