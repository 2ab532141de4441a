import QtQuick
import Pennyloft.Design
import Pennyloft.Wizard

// The forwarding sheet of one source over a window.
Rectangle {
    id: root

    required property var appModel
    required property string sourceID
    readonly property alias sheet: sheet

    color: Theme.sidebarBackground

    ForwardingSheet {
        id: sheet
        objectName: "forwardingSheet"
        appModel: root.appModel
        sourceID: root.sourceID
        // Once the view has put the fixture in its window.
        Component.onCompleted: Qt.callLater(open)
    }
}
