import QtQuick
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Wizard

// The copy field and the first-event row as the connect step places them.
Rectangle {
    id: root

    required property var appModel
    property string sourceID: ""
    property string copyText: ""
    readonly property alias copyField: copy

    color: Theme.background

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        CopyField {
            id: copy
            objectName: "copyField"
            Layout.fillWidth: true
            text: root.copyText
        }
        CopyField {
            Layout.fillWidth: true
            monospaced: false
            text: root.copyText
        }
        FirstEventStatusRow {
            objectName: "firstEventRow"
            Layout.fillWidth: true
            appModel: root.appModel
            sourceID: root.sourceID
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
