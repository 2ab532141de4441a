import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.App
import Pennyloft.Design

// The six screens, then the tracked apps with their revenue; the connection's state at the foot. One
// focusable list: Tab reaches it, Up and Down move the selection.
Rectangle {
    id: sidebar
    color: Theme.sidebarBackground

    SidebarAppsModel {
        id: apps
        model: AppModel
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        Flickable {
            id: list
            objectName: "sidebarList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: rows.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            activeFocusOnTab: true
            Accessible.role: Accessible.List
            Accessible.name: "Sidebar"
            Keys.onUpPressed: apps.moveSelection(-1)
            Keys.onDownPressed: apps.moveSelection(1)

            // Scrolls just enough for the item to show whole, once the layout has placed it.
            function reveal(item: Item) {
                Qt.callLater(() => {
                    if (!item)
                        return;
                    const top = item.mapToItem(rows, 0, 0).y;
                    if (top < contentY)
                        contentY = top;
                    else if (top + item.height > contentY + height)
                        contentY = Math.min(top + item.height - height, Math.max(0, contentHeight - height));
                });
            }

            ColumnLayout {
                id: rows
                width: parent.width
                spacing: 2

                Repeater {
                    model: AppCommands.screens
                    delegate: SidebarRow {
                        id: row
                        required property var modelData
                        Layout.fillWidth: true
                        selected: AppModel.sidebarAppID.length === 0 && AppModel.sidebarSelection === modelData.item
                        onSelectedChanged: if (selected) list.reveal(row)
                        showsFocus: list.activeFocus
                        onClicked: {
                            list.forceActiveFocus(Qt.MouseFocusReason)
                            AppModel.selectSidebarItem(modelData.item)
                        }
                        Accessible.name: modelData.title

                        contentItem: RowLayout {
                            spacing: 8

                            SymbolIcon {
                                name: row.modelData.symbol
                                color: row.selected ? row.foreground : Theme.accentSymbol
                                Layout.preferredWidth: 16
                                Layout.preferredHeight: 16
                                Accessible.ignored: true
                            }
                            Label {
                                Layout.fillWidth: true
                                text: row.modelData.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: row.font
                                color: row.foreground
                            }
                        }
                    }
                }

                SidebarAppsSection {
                    Layout.fillWidth: true
                    apps: apps
                    showsFocus: list.activeFocus
                    onRowClicked: list.forceActiveFocus(Qt.MouseFocusReason)
                    onRevealRequested: item => list.reveal(item)
                }
            }
        }

        ConnectionStatus {
            objectName: "connectionStatus"
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
        }
    }
}
