import QtQuick
import QtQml.Models
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.App
import Pennyloft.AppDetail
import Pennyloft.Design

// The sidebar of screens and apps beside the detail column of the chosen one.
SplitView {
    id: split
    orientation: Qt.Horizontal

    handle: Rectangle {
        implicitWidth: 1
        color: Theme.separator
    }

    Sidebar {
        SplitView.minimumWidth: 220
        SplitView.preferredWidth: 260
    }

    ColumnLayout {
        SplitView.fillWidth: true
        spacing: 8

        // Inset above every screen while the data lives only in memory; no space is kept otherwise.
        StoreErrorBanner {
            objectName: "storeErrorBanner"
            visible: AppModel.storeError.length > 0
            errorText: AppModel.storeError
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            Layout.maximumWidth: parent.width - 32
        }

        AppExistence {
            id: selectedApp
            model: AppModel
            appID: AppModel.sidebarAppID
        }

        // Each screen is loaded by its address once it is chosen, so that a start compiles only the one it
        // shows.
        Loader {
            objectName: "screen"
            Layout.fillWidth: true
            Layout.fillHeight: true
            source: selectedApp.exists ? "screens/AppScreen.qml"
                : AppModel.sidebarSelection === "settings" ? "screens/SettingsScreen.qml"
                : AppModel.sidebarSelection === "overview" ? "screens/OverviewScreen.qml"
                : AppModel.sidebarSelection === "liveFeed" ? "screens/LiveFeedScreen.qml"
                : AppModel.sidebarSelection === "apps" ? "screens/AppsScreen.qml"
                : AppModel.sidebarSelection === "milestones" ? "screens/MilestonesScreen.qml"
                : "screens/TreeScreen.qml"
        }
    }

    // One studio per share request: a new request replaces it with a fresh one. Its QML is loaded by its
    // address at the first request.
    Instantiator {
        model: AppModel.hasShareRequest ? [AppModel.shareRequestID] : []
        delegate: AppModel.hasShareRequest ? Qt.createComponent("screens/ShareStudio.qml") : null
        onObjectAdded: (index, studio) => {
            Windows.openOver(studio, split.Window.window)
            studio.visible = true
        }
    }
}
