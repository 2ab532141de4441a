import QtQuick
import QtQml.Models
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.App
import Pennyloft.AppDetail
import Pennyloft.Apps
import Pennyloft.Dashboards
import Pennyloft.Design
import Pennyloft.Milestones
import Pennyloft.Sharing
import Pennyloft.Tree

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

        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: selectedApp.exists ? appScreen
                : AppModel.sidebarSelection === "settings" ? settingsScreen
                : AppModel.sidebarSelection === "overview" ? overviewScreen
                : AppModel.sidebarSelection === "liveFeed" ? liveFeedScreen
                : AppModel.sidebarSelection === "myTree" ? treeScreen
                : AppModel.sidebarSelection === "apps" ? appsScreen
                : AppModel.sidebarSelection === "milestones" ? milestonesScreen : laterScreen
        }

        // A stack of its own for each app, so that its screen starts afresh.
        Component {
            id: appScreen
            Item {
                Repeater {
                    model: [selectedApp.appID]

                    StackView {
                        id: stack
                        required property string modelData
                        objectName: "appStack"
                        width: parent.width
                        height: parent.height
                        initialItem: AppDetailView {
                            appModel: AppModel
                            appID: stack.modelData
                        }
                    }
                }
            }
        }

        Component {
            id: overviewScreen
            OverviewView { appModel: AppModel }
        }

        Component {
            id: liveFeedScreen
            LiveFeedView { appModel: AppModel }
        }

        Component {
            id: treeScreen
            MyTreeView { appModel: AppModel }
        }

        Component {
            id: appsScreen
            AppsListView { appModel: AppModel }
        }

        Component {
            id: milestonesScreen
            MilestonesView { appModel: AppModel }
        }

        Component {
            id: settingsScreen
            SettingsView { host: "main" }
        }

        Component {
            id: laterScreen
            ScreenPlaceholder {
                item: AppModel.sidebarSelection
            }
        }
    }

    // One studio per share request: a new request replaces it with a fresh one.
    Instantiator {
        model: AppModel.hasShareRequest ? [AppModel.shareRequestID] : []

        delegate: ShareStudioWindow {
            objectName: "shareStudio"
            appModel: AppModel
            transientParent: split.Window.window
            visible: true
            onFinished: AppModel.clearShareRequest()
        }
    }
}
