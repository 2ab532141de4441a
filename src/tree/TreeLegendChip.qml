import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Tree

// An app's chip: its icon, name and all-time revenue on a capsule tinted with its colour.
AbstractButton {
    id: chip

    required property var modelData
    signal opened(string id)

    objectName: "chip-" + modelData.id
    leftPadding: 12
    rightPadding: 12
    topPadding: 8
    bottomPadding: 8
    hoverEnabled: true
    Accessible.name: modelData.name
    onClicked: opened(modelData.id)

    readonly property color tint: Colors.readableTextColor(modelData.colorHex, Theme.dark, Theme.highContrast)

    background: Rectangle {
        radius: height / 2
        color: Theme.cardFill

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Qt.rgba(chip.tint.r, chip.tint.g, chip.tint.b, chip.down ? 0.28 : 0.18)
        }
    }

    // The attached tool tip would read the name as markup.
    PlainToolTip {
        objectName: "chipHelp"
        visible: chip.hovered
        text: "Open " + chip.modelData.name
        delay: 600
    }

    contentItem: RowLayout {
        spacing: 8

        AppIconView {
            size: 22
            name: chip.modelData.name
            colorHex: chip.modelData.colorHex
            iconData: chip.modelData.iconData
            platform: chip.modelData.platform
        }

        ColumnLayout {
            spacing: 0

            Label {
                text: chip.modelData.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Typography.callout.family
                font.pixelSize: Typography.callout.pixelSize
                font.weight: Font.Medium
                color: Theme.label
            }

            AmountText {
                objectName: "chipAmount"
                minor: chip.modelData.revenueMinor
                currency: chip.modelData.currency
                compact: true
                font: Typography.caption
                color: Theme.secondaryLabel
            }
        }
    }
}
