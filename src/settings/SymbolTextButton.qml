import QtQuick
import QtQuick.Controls
import Pennyloft.Design

// A button with a symbol before its title; `destructive` draws both in the loss colour, made readable.
Button {
    id: button

    property string symbol: ""
    property bool destructive: false
    readonly property color tint: !enabled ? Theme.tertiaryLabel : destructive ? Theme.destructiveText : Theme.label

    Accessible.name: text

    contentItem: Row {
        spacing: 6

        SymbolIcon {
            visible: button.symbol.length > 0 && known
            name: button.symbol
            color: button.tint
            width: 14
            height: 14
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: button.text
            textFormat: Text.PlainText
            font: Typography.body
            color: button.tint
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
