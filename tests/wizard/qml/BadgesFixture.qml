import QtQuick
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Wizard

// Every verdict's badge, with its explanation and without.
Rectangle {
    id: root

    property var appModel
    required property var verdicts
    color: Theme.background

    GridLayout {
        anchors.fill: parent
        anchors.margins: 16
        columns: 2
        columnSpacing: 24
        rowSpacing: 12

        Repeater {
            model: root.verdicts

            KeyAuditBadge {
                required property var modelData
                required property int index
                objectName: "badge-" + modelData.auditCase + (index % 2 ? "-short" : "")
                Layout.preferredWidth: 300
                Layout.alignment: Qt.AlignTop
                auditCase: modelData.auditCase
                explanation: modelData.explanation
                showsExplanation: index % 2 === 0
            }
        }
    }
}
