import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.App

// The sidebar of screens and apps beside the detail column of the chosen one.
SplitView {
    id: split
    orientation: Qt.Horizontal

    Sidebar {
        SplitView.minimumWidth: 220
        SplitView.preferredWidth: 260
    }

    Item {
        SplitView.fillWidth: true

        Loader {
            anchors.fill: parent
            sourceComponent: AppModel.sidebarSelection === "settings" ? settingsScreen : laterScreen
        }

        Component {
            id: settingsScreen
            SettingsView {}
        }

        Component {
            id: laterScreen
            ScreenPlaceholder {
                item: AppModel.sidebarSelection
            }
        }

        StoreErrorBanner {
            anchors.top: parent.top
            anchors.topMargin: 8
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, parent.width - 32)
            visible: AppModel.storeError.length > 0
            errorText: AppModel.storeError
        }
    }
}
