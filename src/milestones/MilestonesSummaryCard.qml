import QtQuick
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Milestones

// How many goals are reached, as a ring and a line, and which one is closest.
Card {
    id: card

    required property var summary

    Accessible.role: Accessible.StaticText
    Accessible.name: card.summary.title + ". " + card.summary.line

    contentItem: RowLayout {
        spacing: 16

        Item {
            Layout.preferredWidth: 58
            Layout.preferredHeight: 58

            ProgressRing {
                anchors.fill: parent
                fraction: card.summary.ringFraction
                trackColor: Qt.rgba(Theme.secondaryLabel.r, Theme.secondaryLabel.g, Theme.secondaryLabel.b, 0.15)
                lineWidth: 7
            }
            Text {
                objectName: "summaryRing"
                anchors.centerIn: parent
                text: card.summary.ringText
                font.family: Typography.callout.family
                font.pixelSize: Typography.callout.pixelSize
                font.weight: Font.Bold
                color: Theme.label
            }
        }

        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true

            Text {
                objectName: "summaryTitle"
                text: card.summary.title
                textFormat: Text.PlainText
                font: Typography.sectionTitle
                color: Theme.label
                Layout.fillWidth: true
                elide: Text.ElideRight
            }
            Text {
                objectName: "summaryLine"
                text: card.summary.line
                textFormat: Text.PlainText
                font: Typography.callout
                color: Theme.secondaryLabel
                Layout.fillWidth: true
                elide: Text.ElideRight
            }
        }
    }
}
