pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// One-click goals for the empty screen. After one click the chips wait: the list replaces them.
ColumnLayout {
    id: block

    required property var chips
    property bool taken: false

    signal chipClicked(int index)

    spacing: 8

    Repeater {
        model: block.chips

        AbstractButton {
            id: chip
            objectName: "quickStartChip"

            required property var modelData
            required property int index

            enabled: !block.taken
            hoverEnabled: true
            implicitWidth: 340
            implicitHeight: label.implicitHeight + 24
            Layout.alignment: Qt.AlignHCenter
            Accessible.name: chip.modelData.label
            onClicked: block.chipClicked(chip.index)

            background: Rectangle {
                radius: height / 2
                color: chip.hovered ? Theme.quaternaryFill : Theme.cardFill
                border.color: Qt.rgba(Theme.label.r, Theme.label.g, Theme.label.b, 0.08)
            }
            contentItem: RowLayout {
                id: label
                spacing: 12

                SymbolIcon {
                    name: chip.modelData.symbol
                    color: Theme.secondaryLabel
                    Layout.leftMargin: 16
                    Layout.preferredWidth: 18
                    Layout.preferredHeight: 18
                }
                Text {
                    text: chip.modelData.label
                    textFormat: Text.PlainText
                    font.family: Typography.body.family
                    font.pixelSize: Typography.body.pixelSize
                    font.weight: Font.Medium
                    color: Theme.label
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                    Layout.minimumWidth: 16
                }
                SymbolIcon {
                    name: "plus.circle.fill"
                    color: Theme.accentSymbol
                    Layout.rightMargin: 16
                    Layout.preferredWidth: 18
                    Layout.preferredHeight: 18
                }
            }
        }
    }
}
