import QtQuick
import QtQuick.Controls
import Pennyloft.App

// The main window: menus with the application's commands, and the root view.
ApplicationWindow {
    id: window

    title: "Pennyloft"
    width: 1240
    height: 860
    minimumWidth: 900
    minimumHeight: 600 + (menuBar ? menuBar.implicitHeight : 0)

    menuBar: MenuBar {
        Menu {
            title: qsTr("&File")

            MenuItem {
                text: "Add App…"
                onTriggered: AppCommands.addApp()
            }
            MenuSeparator {}
            MenuItem {
                text: "Quit Pennyloft"
                onTriggered: Qt.quit()
            }
        }

        Menu {
            id: viewMenu
            title: qsTr("&View")

            Instantiator {
                model: AppCommands.screens
                delegate: MenuItem {
                    required property var modelData
                    text: modelData.title
                    onTriggered: AppCommands.showScreen(modelData.item)
                }
                onObjectAdded: (index, object) => viewMenu.insertItem(index, object)
                onObjectRemoved: (index, object) => viewMenu.removeItem(object)
            }
        }
    }

    // "Check for Updates…" exists only where updating is configured.
    Instantiator {
        model: AppUpdater.isAvailable ? 1 : 0
        delegate: Menu {
            title: qsTr("&Help")

            MenuItem {
                text: "Check for Updates…"
                onTriggered: AppCommands.checkForUpdates()
            }
        }
        onObjectAdded: (index, menu) => window.menuBar.addMenu(menu)
    }

    Shortcut {
        sequence: "Ctrl+N"
        onActivated: AppCommands.addApp()
    }

    Repeater {
        model: AppCommands.screens
        delegate: Item {
            required property var modelData
            Shortcut {
                sequence: modelData.shortcut
                onActivated: AppCommands.showScreen(modelData.item)
            }
        }
    }

    RootView {
        anchors.fill: parent
    }
}
