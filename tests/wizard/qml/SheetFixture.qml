import QtQuick
import Pennyloft.Design
import Pennyloft.Wizard

// The wizard's sheet over a window the size of the main one.
Rectangle {
    id: root

    required property var appModel
    property string appID: ""
    readonly property alias sheet: sheet

    color: Theme.sidebarBackground

    AddAppFlowView {
        id: sheet
        objectName: "sheet"
        appModel: root.appModel
        appID: root.appID
        // Once the view has put the fixture in its window.
        Component.onCompleted: Qt.callLater(open)
    }
}
