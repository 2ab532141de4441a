import QtQuick
import Pennyloft.Design

// A status text behind a small dot of its colour.
Row {
    id: label

    property string text: ""
    property color color: Theme.secondaryLabel
    property int maximumWidth: 10000

    spacing: 4

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 6
        height: 6
        radius: 3
        color: label.color
    }
    Text {
        id: caption
        text: label.text
        textFormat: Text.PlainText
        font: Typography.caption
        color: label.color
        elide: Text.ElideRight
        maximumLineCount: 1
        width: Math.min(implicitWidth, label.maximumWidth)
    }

    readonly property bool truncated: caption.truncated
}
