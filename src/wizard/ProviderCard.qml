import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// One provider's tile: its mark, name and badges (or "Connected"), and when picked a checkmark or, with two
// or more picked, its place in the connect order.
AbstractButton {
    id: card

    required property var provider // {kind, displayName, badges}
    property bool isSelected: false
    property bool alreadyConnected: false
    // 1-based picking order; 0 shows the plain checkmark.
    property int order: 0

    objectName: "card-" + provider.kind
    // Picked by the model alone: a click asks it to toggle the provider.
    checked: isSelected
    focusPolicy: Qt.TabFocus
    leftPadding: 8
    rightPadding: 8
    topPadding: 10
    bottomPadding: 10
    Accessible.role: Accessible.Button
    Accessible.checkable: true
    Accessible.checked: isSelected
    Accessible.name: provider.displayName + (alreadyConnected ? ", Connected" : "")

    contentItem: RowLayout {
        spacing: 8

        ProviderLogo {
            size: 34
            kind: card.provider.kind
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Text {
                Layout.fillWidth: true
                text: card.provider.displayName
                textFormat: Text.PlainText
                font.pixelSize: Typography.callout.pixelSize
                font.weight: Font.DemiBold
                color: Theme.label
                elide: Text.ElideRight
            }
            Text {
                objectName: "cardBadges"
                Layout.fillWidth: true
                text: card.alreadyConnected ? "Connected" : card.provider.badges
                textFormat: Text.PlainText
                font: Typography.caption
                // Shrinks to 85 % first; a line that still does not fit wraps rather than losing its end.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Math.round(Typography.caption.pixelSize * 0.85)
                wrapMode: Text.Wrap
                color: card.alreadyConnected ? Theme.positiveText : Theme.secondaryLabel
            }
        }
        Rectangle {
            objectName: "selectionMark"
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
            radius: 10
            color: Theme.accent
            scale: card.isSelected ? 1 : 0
            opacity: card.isSelected ? 1 : 0
            Behavior on scale {
                NumberAnimation {
                    duration: Motion.snappy.duration
                    easing.type: Easing.BezierSpline
                    easing.bezierCurve: Motion.snappy.bezierCurve
                }
            }
            Behavior on opacity {
                NumberAnimation {
                    duration: Motion.snappy.duration
                }
            }

            SymbolIcon {
                anchors.centerIn: parent
                width: 12
                height: 12
                visible: card.order === 0
                name: "checkmark"
                color: Theme.accentText
            }
            Text {
                anchors.centerIn: parent
                visible: card.order > 0
                text: card.order
                font.pixelSize: Typography.caption.pixelSize
                font.bold: true
                color: Theme.accentText
            }
        }
    }

    background: Rectangle {
        radius: 12
        color: card.isSelected ? Qt.tint(Theme.cardFill, Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.22))
                               : Theme.cardFill
        border.width: 1.5
        border.color: card.isSelected ? Theme.accent : Theme.separator
    }
}
