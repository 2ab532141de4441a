import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Tree

// The stage, the all-time total and the way to the next stage.
Card {
    id: card

    required property MyTreeModel figures

    // One element for assistive technology: the stage, the total (masked in privacy mode) and the apps.
    readonly property string accessibleName: figures.stageName + ", " + total.text + " " + figures.earnedText

    cornerRadius: 24
    Accessible.role: Accessible.StaticText
    Accessible.name: accessibleName

    contentItem: ColumnLayout {
        spacing: 8

        Label {
            objectName: "stageName"
            text: card.figures.stageName
            textFormat: Text.PlainText
            font.family: Typography.callout.family
            font.pixelSize: Typography.callout.pixelSize
            font.weight: Font.DemiBold
            color: Theme.secondaryLabel
        }

        // The roll of a changed total stays within the amount's own line, clear of the line below.
        Item {
            clip: true
            implicitWidth: total.implicitWidth
            implicitHeight: total.implicitHeight

            AmountText {
                id: total
                objectName: "total"
                minor: card.figures.totalMinor
                currency: card.figures.currency
                wholeUnitsAbove: 10000
                font.family: Typography.hero.family
                font.pixelSize: 44
                font.weight: Font.Bold
            }
        }

        Label {
            objectName: "earned"
            text: card.figures.earnedText
            textFormat: Text.PlainText
            font: Typography.callout
            color: Theme.secondaryLabel
        }

        ProgressBar {
            objectName: "progress"
            visible: card.figures.hasNextStage
            value: card.figures.progress
            Layout.preferredWidth: 240
            Layout.topMargin: 4
            palette.highlight: "#F4B524"
            palette.dark: "#F4B524"
        }

        RowLayout {
            visible: card.figures.hasNextStage
            spacing: 4

            AmountText {
                objectName: "remaining"
                minor: card.figures.remainingMinor
                currency: card.figures.currency
                compact: true
                font: Typography.caption
                color: Theme.secondaryLabel
            }

            Label {
                objectName: "until"
                text: card.figures.untilText
                textFormat: Text.PlainText
                font: Typography.caption
                color: Theme.secondaryLabel
            }
        }
    }
}
