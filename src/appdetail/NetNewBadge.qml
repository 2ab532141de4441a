import QtQuick
import Pennyloft.Design

// The period's net change of subscribers, signed, in green, grey or red.
Rectangle {
    id: badge

    property int value: 0
    property string valueText: "0"
    readonly property color tint: value >= 1 ? Theme.positiveText : value < 0 ? Theme.negativeText : Theme.secondaryLabel

    objectName: "netNewBadge"
    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 8
    radius: height / 2
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.14)
    Accessible.role: Accessible.StaticText
    Accessible.name: valueText + " net new"

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4

        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: badge.value < 0 ? "arrow.down.right" : "arrow.up.right"
            color: badge.tint
            width: 11
            height: 11
        }
        Text {
            objectName: "netNewValue"
            anchors.verticalCenter: parent.verticalCenter
            text: badge.valueText
            textFormat: Text.PlainText
            font.family: Typography.callout.family
            font.pixelSize: Typography.callout.pixelSize
            font.weight: Font.DemiBold
            color: badge.tint
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "net new"
            textFormat: Text.PlainText
            font: Typography.caption
            color: Theme.secondaryLabel
        }
    }
}
