import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Tree

// The stage, the all-time total and the way to the next stage.
Card {
    id: card

    required property MyTreeModel figures

    cornerRadius: 24
    Accessible.role: Accessible.StaticText
    Accessible.name: figures.stageName + ", " + figures.earnedText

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

        AmountText {
            objectName: "total"
            minor: card.figures.totalMinor
            currency: card.figures.currency
            wholeUnitsAbove: 10000
            font.family: Typography.hero.family
            font.pixelSize: 44
            font.weight: Font.Bold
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
