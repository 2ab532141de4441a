import QtQuick
import QtQuick.Controls
import Pennyloft.Design

// One style of the style grid: its symbol above its name, tinted while chosen.
AbstractButton {
    id: tile

    required property var modelData
    property bool selected: false

    implicitHeight: 52
    Accessible.name: modelData.label
    Accessible.role: Accessible.RadioButton
    Accessible.checked: selected

    background: Rectangle {
        radius: 12
        color: tile.selected ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.14) : Qt.rgba(Theme.label.r, Theme.label.g, Theme.label.b, 0.05)
        border.width: tile.selected ? 1.5 : 0
        border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.6)
    }
    contentItem: Column {
        spacing: 4
        topPadding: 8
        bottomPadding: 8

        SymbolIcon {
            name: tile.modelData.symbol
            visible: known
            width: 20
            height: 20
            anchors.horizontalCenter: parent.horizontalCenter
            color: tile.selected ? Theme.accent : Theme.label
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: tile.modelData.label
            textFormat: Text.PlainText
            font.family: Typography.caption.family
            font.pixelSize: Typography.caption.pixelSize
            font.weight: Font.Medium
            color: tile.selected ? Theme.accent : Theme.label
        }
    }
}
