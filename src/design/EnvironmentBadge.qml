import QtQuick
import Pennyloft.Design

// "Sandbox" or "Test" on an orange capsule; nothing for production sales.
Rectangle {
    id: badge

    property string text: ""
    readonly property color orange: "#FF9F0A"

    visible: text.length > 0
    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 2
    radius: height / 2
    color: Qt.rgba(orange.r, orange.g, orange.b, 0.16)

    Text {
        id: label
        anchors.centerIn: parent
        text: badge.text
        textFormat: Text.PlainText
        font.family: Typography.family
        font.pixelSize: Typography.caption.pixelSize - 1
        font.weight: Font.DemiBold
        color: badge.orange
    }
}
