import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// One goal: what it is, how much is in against the target, a progress bar, the share reached and a
// status line with the time left and the pace. Every field is a role of the model's card row.
Card {
    id: card

    required property string title
    required property string symbol
    required property string periodLabel
    required property real current
    required property real target
    required property string currency
    required property real fraction
    required property bool reached
    required property string percent
    required property string statusText
    required property string paceText
    required property bool paceMet
    required property color tint

    glassTint: card.tint
    tintOpacity: card.reached ? 0.12 : 0.05
    Accessible.role: Accessible.Button
    Accessible.name: (card.title.length > 0 ? card.title : card.periodLabel) + ", "
        + card.percent + ", " + card.statusText + card.paceText

    contentItem: ColumnLayout {
        spacing: 12

        RowLayout {
            spacing: 4
            Layout.fillWidth: true

            SymbolIcon {
                name: card.symbol
                color: Theme.secondaryLabel
                Layout.preferredWidth: Typography.subheadline.pixelSize
                Layout.preferredHeight: Typography.subheadline.pixelSize
            }
            Text {
                objectName: "goalHeadline"
                text: card.title.length > 0 ? card.title : card.periodLabel
                textFormat: Text.PlainText
                font.family: Typography.subheadline.family
                font.pixelSize: Typography.subheadline.pixelSize
                font.weight: Font.DemiBold
                color: Theme.secondaryLabel
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Rectangle {
                objectName: "reachedBadge"
                visible: card.reached
                radius: height / 2
                color: Qt.rgba(Colors.gold.r, Colors.gold.g, Colors.gold.b, 0.15)
                implicitWidth: badge.implicitWidth + 16
                implicitHeight: badge.implicitHeight + 6

                Row {
                    id: badge
                    anchors.centerIn: parent
                    spacing: 3

                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "checkmark.seal.fill"
                        color: Theme.goldText
                        width: Typography.caption.pixelSize
                        height: width
                    }
                    Text {
                        text: "Reached"
                        font.family: Typography.caption.family
                        font.pixelSize: Typography.caption.pixelSize
                        font.weight: Font.Bold
                        color: Theme.goldText
                    }
                }
            }
        }

        // One line that shrinks to 70 % before it would wrap.
        Item {
            id: amounts
            Layout.fillWidth: true
            implicitHeight: amountRow.implicitHeight * amountRow.scale

            Row {
                id: amountRow
                spacing: 4
                transformOrigin: Item.TopLeft
                scale: amountRow.implicitWidth > amounts.width && amounts.width > 0
                    ? Math.max(0.7, amounts.width / amountRow.implicitWidth) : 1

                AmountText {
                    id: currentAmount
                    objectName: "goalCurrent"
                    minor: card.current
                    currency: card.currency
                    wholeUnitsAbove: 1000
                    font: Typography.number
                }
                Text {
                    anchors.baseline: currentAmount.baseline
                    text: "of"
                    font: Typography.body
                    color: Theme.secondaryLabel
                }
                AmountText {
                    objectName: "goalTarget"
                    anchors.baseline: currentAmount.baseline
                    minor: card.target
                    currency: card.currency
                    compact: true
                    font.family: Typography.title3.family
                    font.pixelSize: Typography.title3.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.secondaryLabel
                }
            }
        }

        ProgressTrack {
            fraction: card.fraction
            tint: card.tint
            Layout.fillWidth: true
        }

        RowLayout {
            spacing: 0
            Layout.fillWidth: true

            Text {
                objectName: "goalPercent"
                text: card.percent
                font.family: Typography.callout.family
                font.pixelSize: Typography.callout.pixelSize
                font.weight: Font.DemiBold
                color: card.reached ? Theme.goldText : Theme.label
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "goalStatus"
                text: card.statusText
                textFormat: Text.PlainText
                font: Typography.callout
                color: Theme.secondaryLabel
                elide: Text.ElideRight
                Layout.maximumWidth: implicitWidth
                horizontalAlignment: Text.AlignRight
            }
            Text {
                objectName: "goalPace"
                visible: text.length > 0
                text: card.paceText
                textFormat: Text.PlainText
                font: Typography.callout
                color: card.paceMet ? Theme.positiveText : Theme.secondaryLabel
                elide: Text.ElideRight
                Layout.maximumWidth: implicitWidth
            }
        }
    }
}
