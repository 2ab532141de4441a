import QtQuick
import QtQuick.Controls
import Pennyloft.Design

// A capsule button of the action row; the prominent one is filled with the accent colour.
Button {
    id: button

    property string symbol
    property bool prominent: false

    implicitHeight: 34
    leftPadding: 14
    rightPadding: 14
    Accessible.name: text

    background: Rectangle {
        radius: height / 2
        color: button.prominent ? Theme.accent : Qt.rgba(Theme.label.r, Theme.label.g, Theme.label.b, button.down ? 0.16 : 0.08)
    }
    contentItem: Row {
        spacing: 6

        SymbolIcon {
            name: button.symbol
            visible: known
            width: 14
            height: 14
            anchors.verticalCenter: parent.verticalCenter
            color: button.prominent ? Theme.accentText : Theme.label
        }
        Label {
            text: button.text
            textFormat: Text.PlainText
            font: Typography.body
            color: button.prominent ? Theme.accentText : Theme.label
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
