import QtQuick
import QtQuick.Controls
import Pennyloft.App
import Pennyloft.Design

// The main window: menus with the application's commands, and the root view.
ApplicationWindow {
    id: window

    title: rootView.screenTitle
    width: 1240
    height: 860
    minimumWidth: 900
    minimumHeight: 600 + (menuBar ? menuBar.implicitHeight : 0)
    color: Theme.background

    menuBar: MenuBar {
        Menu {
            objectName: "fileMenu"
            title: qsTr("&File")

            CommandMenuItem {
                text: "Add App…"
                shortcut: "Ctrl+N"
                onTriggered: AppCommands.addApp()
            }
            CommandMenuItem {
                text: "Settings…"
                shortcut: "Ctrl+,"
                onTriggered: AppCommands.openSettings()
            }
            MenuSeparator {}
            CommandMenuItem {
                text: "Close Window"
                shortcut: "Ctrl+W"
                onTriggered: window.close()
            }
            CommandMenuItem {
                text: "Quit Pennyloft"
                shortcut: "Ctrl+Q"
                onTriggered: AppCommands.quit()
            }
        }

        Menu {
            id: viewMenu
            objectName: "viewMenu"
            title: qsTr("&View")

            Instantiator {
                model: AppCommands.screens
                delegate: CommandMenuItem {
                    required property var modelData
                    text: modelData.title
                    shortcut: modelData.shortcut
                    onTriggered: AppCommands.showScreen(modelData.item)
                }
                onObjectAdded: (index, object) => viewMenu.insertItem(index, object)
                onObjectRemoved: (index, object) => viewMenu.removeItem(object)
            }
        }

        Menu {
            id: helpMenu
            objectName: "helpMenu"
            title: qsTr("&Help")

            CommandMenuItem {
                text: "About Pennyloft"
                onTriggered: AppCommands.showAbout()
            }
            // "Check for Updates…" exists only where updating is configured, after the About item.
            Instantiator {
                model: AppUpdater.isAvailable ? 1 : 0
                delegate: CommandMenuItem {
                    text: "Check for Updates…"
                    onTriggered: AppCommands.checkForUpdates()
                }
                onObjectAdded: (index, object) => helpMenu.insertItem(index + 1, object)
                onObjectRemoved: (index, object) => helpMenu.removeItem(object)
            }
        }
    }

    CommandShortcuts {
        window: window
    }
    FocusRing {}

    RootView {
        id: rootView
        anchors.fill: parent
    }
}
