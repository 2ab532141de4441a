import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.App
import Pennyloft.Design
import Pennyloft.Settings

// The application's settings in five tabs, four when the build has no update feed. Each window keeps its own
// tab, restored at the next launch; a kept Updates tab shows General while there is none.
Pane {
    id: view

    // "settings" for the Settings window, "main" for the main window's Settings screen.
    property string host: "settings"
    readonly property string tab: selection.tab === "updates" && !AppUpdater.isAvailable ? "general" : selection.tab

    padding: 0
    background: Rectangle {
        color: Theme.background
    }

    SettingsTabSelection {
        id: selection
        model: AppModel
        window: view.host
    }

    // One tab of the bar; choosing it stores the window's tab.
    component SettingsTabButton: TabButton {
        id: button

        required property string tabName
        required property string symbol

        objectName: "tab-" + tabName
        width: implicitWidth
        Accessible.name: text
        contentItem: SymbolLabel {
            text: button.text
            symbol: button.symbol
            color: button.checked ? Theme.accentText : Theme.label
        }
        background: Rectangle {
            radius: 6
            color: button.checked ? Theme.accent : button.hovered ? Theme.quaternaryFill : "transparent"
        }
        onClicked: {
            selection.tab = tabName
            bar.currentIndex = Qt.binding(() => selection.tabs.indexOf(view.tab))
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TabBar {
            id: bar
            objectName: "settingsTabBar"
            currentIndex: selection.tabs.indexOf(view.tab)
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 2
            padding: 3
            background: Rectangle {
                radius: 8
                color: Theme.secondaryFill
            }

            SettingsTabButton { tabName: "general"; text: "General"; symbol: "gearshape" }
            SettingsTabButton { tabName: "notifications"; text: "Notifications"; symbol: "bell.badge" }
            SettingsTabButton { tabName: "data"; text: "Data"; symbol: "externaldrive" }
            SettingsTabButton { tabName: "diagnostics"; text: "Diagnostics"; symbol: "stethoscope" }
            // The last tab, so that leaving it out moves no other tab.
            SettingsTabButton {
                tabName: "updates"
                text: "Updates"
                symbol: "arrow.triangle.2.circlepath"
                visible: AppUpdater.isAvailable
                width: visible ? implicitWidth : 0
            }
        }

        StackLayout {
            objectName: "settingsTabs"
            currentIndex: bar.currentIndex
            Layout.fillWidth: true
            Layout.fillHeight: true

            GeneralSettingsTab {
                objectName: "generalTab"
                appModel: AppModel
            }
            NotificationSettingsTab {
                objectName: "notificationsTab"
                appModel: AppModel
            }
            DataSettingsTab {
                objectName: "dataTab"
                appModel: AppModel
            }
            DiagnosticsSettingsTab {
                objectName: "diagnosticsTab"
                appModel: AppModel
            }
            SettingsForm {
                objectName: "updatesTab"

                UpdatesSettingsSection {
                    appModel: AppModel
                    updater: AppUpdater
                    Layout.fillWidth: true
                }
            }
        }
    }
}
