import QtQuick
import Pennyloft.AppDetail
import Pennyloft.Apps

// What the Apps screen's stack shows for a pushed app id: the app's screen while the app exists, an empty
// page once it is gone.
Item {
    id: page

    required property string appID
    required property QtObject appModel
    required property AppsListModel apps
    readonly property bool exists: apps.count >= 0 && apps.rowOf(appID) >= 0

    Loader {
        objectName: "appDestination"
        visible: page.exists
        active: page.exists
        anchors.fill: parent
        sourceComponent: AppDetailView {
            appModel: page.appModel
            appID: page.appID
        }
    }
}
