import QtQuick
import Pennyloft.App
import Pennyloft.Wizard

// Takes the requests to add an app (the Add App… command, other screens' add buttons) while the Apps
// screen shows, also one raised before it showed, and opens a fresh wizard sheet for each.
Item {
    id: presenter

    // True while the Apps screen is on display.
    property bool watching: false
    property bool showingAddApp: false

    function takeRequest() {
        if (!watching || !AppModel.pendingAddApp)
            return;
        AppModel.pendingAddApp = false;
        showingAddApp = true;
    }

    onWatchingChanged: takeRequest()
    Component.onCompleted: takeRequest()

    Connections {
        target: AppModel
        function onPendingAddAppChanged() {
            presenter.takeRequest();
        }
    }

    // The sheet and its model go when it closes (the loader deletes them later, never inside the sheet's own
    // signal); the next request makes new ones.
    Loader {
        active: presenter.showingAddApp
        sourceComponent: Item {
            AddAppFlowView {
                objectName: "addAppSheet"
                appModel: AppModel
                Component.onCompleted: open()
                onClosed: presenter.showingAddApp = false
            }
        }
    }
}
