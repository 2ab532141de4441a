import QtQuick
import Pennyloft.Design
import Pennyloft.Apps

// What the Apps screen's stack shows for a pushed app id: the app's screen while the app exists, an empty
// page once it is gone.
Item {
    id: page

    required property string appID
    required property QtObject appModel
    required property AppsListModel apps
    readonly property bool exists: apps.count >= 0 && apps.rowOf(appID) >= 0

    // Stands in for the app's own screen until it is part of this version.
    EmptyStateView {
        objectName: "appDestination"
        visible: page.exists
        anchors.fill: parent
        kind: EmptyStateView.Kind.Apps
        title: "App"
        message: "This screen isn't available yet."
    }
}
