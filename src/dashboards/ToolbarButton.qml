import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// A toolbar button with a symbol and an optional title, and its help text on hover.
AbstractButton {
    id: button

    property string symbol: ""
    property string help: ""
    property color tint: Theme.label
    property bool showsTitle: true
    // Drawn as the chosen segment of a group.
    property bool selected: false

    padding: 6
    leftPadding: 10
    rightPadding: 10
    hoverEnabled: true
    Accessible.name: text.length > 0 ? text : help
    Accessible.description: help
    Accessible.checkable: selected
    Accessible.checked: selected
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    PlainToolTip {
        visible: button.hovered && button.help.length > 0
        text: button.help
    }

    background: Rectangle {
        radius: height / 2
        color: button.selected ? Qt.rgba(button.tint.r, button.tint.g, button.tint.b, 0.16)
            : button.hovered || button.down ? Theme.quaternaryFill : "transparent"
    }
    contentItem: RowLayout {
        spacing: 6

        SymbolIcon {
            visible: button.symbol.length > 0
            name: button.symbol
            color: button.tint
            Layout.preferredWidth: 14
            Layout.preferredHeight: 14
        }
        Text {
            visible: button.showsTitle && button.text.length > 0
            text: button.text
            textFormat: Text.PlainText
            font: Typography.callout
            color: button.tint
        }
    }
}
