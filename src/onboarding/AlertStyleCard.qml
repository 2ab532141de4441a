import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// One alert style to choose: a miniature of the result, its name with a check, and what it does. A change of
// the choice springs the outline and replaces the check's symbol.
AbstractButton {
    id: card

    required property string style
    required property string title
    required property string accessibleName
    required property string description
    required property bool isSelected

    implicitWidth: 176
    implicitHeight: content.implicitHeight + 24
    padding: 12
    focusPolicy: Qt.TabFocus
    checkable: false
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.description: description
    Accessible.checkable: true
    Accessible.checked: isSelected
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    background: Rectangle {
        radius: 18
        color: card.down ? Qt.darker(Theme.cardFill, 1.04) : Theme.cardFill
        border.width: card.isSelected ? 2 : 1
        border.color: card.isSelected ? Theme.accentSymbol : Theme.separator

        Behavior on border.color {
            MotionColorAnimation {
                curve: Motion.snappy
            }
        }
    }

    contentItem: ColumnLayout {
        id: content
        spacing: 8

        AlertStylePreview {
            style: card.style
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 6
            Layout.fillWidth: true

            Text {
                text: card.title
                textFormat: Text.PlainText
                font: Typography.bodyNumber
                color: Theme.label
                Layout.fillWidth: true
            }
            ReplacingSymbolIcon {
                objectName: "selectionMark"
                name: card.isSelected ? "checkmark.circle.fill" : "circle"
                color: card.isSelected ? Theme.accentSymbol
                    : Qt.rgba(Theme.secondaryLabel.r, Theme.secondaryLabel.g, Theme.secondaryLabel.b, 0.5)
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20

                Behavior on color {
                    MotionColorAnimation {
                        curve: Motion.snappy
                    }
                }
            }
        }
        Text {
            text: card.description
            textFormat: Text.PlainText
            font: Typography.callout
            color: Theme.secondaryLabel
            wrapMode: Text.WordWrap
            // Its height follows from the card's width, never from a narrower first layout.
            Layout.preferredWidth: card.availableWidth
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
