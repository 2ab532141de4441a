import QtQuick
import QtQuick.Layouts
import Pennyloft.Design

// One app's share of today: its colour, its name and its amount.
RowLayout {
    id: line

    required property var app

    spacing: 6

    Rectangle {
        Layout.preferredWidth: 7
        Layout.preferredHeight: 7
        radius: 3.5
        color: Colors.color(line.app.colorHex)
    }
    Text {
        text: line.app.name
        textFormat: Text.PlainText
        color: Theme.label
        font: Typography.caption
        elide: Text.ElideRight
        maximumLineCount: 1
        Layout.fillWidth: true
        Layout.minimumWidth: 0
    }
    Text {
        objectName: "appAmount"
        text: line.app.amountText
        textFormat: Text.PlainText
        color: Theme.label
        font.family: Typography.family
        font.pixelSize: Typography.caption.pixelSize
        font.weight: Font.Medium
        Layout.leftMargin: 4
    }
}
