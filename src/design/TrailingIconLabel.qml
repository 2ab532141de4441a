import QtQuick
import Pennyloft.Design

// A label with its symbol after the title ("Next" and a chevron).
Row {
    id: label

    property string text: ""
    property string symbol: ""
    property font font: Typography.body
    property color color: Theme.label

    spacing: 6

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: label.text
        textFormat: Text.PlainText
        font: label.font
        color: label.color
    }

    SymbolIcon {
        anchors.verticalCenter: parent.verticalCenter
        name: label.symbol
        color: label.color
        width: label.font.pixelSize
        height: width
    }
}
