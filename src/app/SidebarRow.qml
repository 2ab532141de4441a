import QtQuick
import QtQuick.Controls
import Pennyloft.Design

// One row of the sidebar: a rounded selection in the accent colour, a hover fill, and a focus ring around
// the selection while the list has the keyboard. Its content reads `foreground` for text and symbols.
ItemDelegate {
    id: row

    property bool selected: false
    property bool showsFocus: false
    readonly property color foreground: selected ? Theme.accentText : Theme.label

    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    leftPadding: 8
    rightPadding: 8
    topPadding: 4 + 2
    bottomPadding: 4 + 2
    leftInset: 0
    rightInset: 0
    font: Typography.body
    Accessible.role: Accessible.ListItem
    Accessible.selected: selected

    background: Rectangle {
        radius: 6
        color: row.selected ? Theme.accent : row.hovered ? Theme.quaternaryFill : "transparent"

        // Inside the selection, so that neighbouring rows never cover it.
        Rectangle {
            objectName: "focusRing"
            visible: row.selected && row.showsFocus
            anchors.fill: parent
            anchors.margins: 2
            radius: 4
            color: "transparent"
            border.width: 2
            border.color: Theme.accentText
        }
    }
}
