import QtQuick
import Pennyloft.Design

// A symbol and a headline in one colour: what the desktop allows, on the alert-style page.
Row {
    id: label

    required property string symbol
    required property string text
    required property color tint

    spacing: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    SymbolIcon {
        name: label.symbol
        width: 18
        height: 18
        color: label.tint
        anchors.verticalCenter: parent.verticalCenter
    }
    Text {
        text: label.text
        textFormat: Text.PlainText
        font: Typography.bodyNumber
        color: label.tint
        anchors.verticalCenter: parent.verticalCenter
    }
}
