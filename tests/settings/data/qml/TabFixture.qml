import QtQuick
import Pennyloft.Design
import Pennyloft.Settings

// One Settings tab alone on the window's background, as the Settings window shows it.
Rectangle {
    id: root

    property var appModel
    // "data" or "diagnostics".
    property string tabName: "data"
    readonly property Item tab: loader.item

    color: Theme.background

    Component {
        id: dataTab
        DataSettingsTab {
            appModel: root.appModel
        }
    }
    Component {
        id: diagnosticsTab
        DiagnosticsSettingsTab {
            appModel: root.appModel
        }
    }
    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: root.tabName === "data" ? dataTab : diagnosticsTab
    }
}
