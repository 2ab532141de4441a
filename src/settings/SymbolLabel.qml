import QtQuick
import Pennyloft.Design

// A symbol before its title, for buttons and tabs.
Row {
    id: label

    property string text: ""
    property string symbol: ""
    property font font: Typography.body
    property color color: Theme.label

    spacing: 6

    SymbolIcon {
        anchors.verticalCenter: parent.verticalCenter
        name: label.symbol
        color: label.color
        width: label.font.pixelSize
        height: width
        Accessible.ignored: true
    }

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: label.text
        textFormat: Text.PlainText
        font: label.font
        color: label.color
    }
}
