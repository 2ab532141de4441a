import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// A capsule button of the tray panel: a symbol and an optional title, filled with the accent when prominent.
AbstractButton {
    id: button

    property string symbol: ""
    property string help: ""
    property bool prominent: false
    readonly property color tint: prominent ? Theme.accentText : Theme.label

    padding: 6
    leftPadding: 12
    rightPadding: 12
    hoverEnabled: true
    Accessible.name: text.length > 0 ? text : help
    Accessible.description: help

    PlainToolTip {
        visible: button.hovered && button.help.length > 0
        text: button.help
    }

    background: Rectangle {
        radius: height / 2
        color: button.prominent ? (button.down ? Qt.darker(Theme.accent, 1.15) : Theme.accent)
                                : (button.hovered || button.down ? Theme.quaternaryFill : Theme.cardFill)
        border.width: button.prominent ? 0 : 1
        border.color: Theme.separator
    }
    contentItem: RowLayout {
        spacing: 6

        SymbolIcon {
            name: button.symbol
            color: button.tint
            Layout.preferredWidth: 14
            Layout.preferredHeight: 14
        }
        Text {
            visible: button.text.length > 0
            text: button.text
            textFormat: Text.PlainText
            font: Typography.callout
            color: button.tint
        }
    }
}
