import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// One stored sale: colour dot, icon, app name and badge, what happened, provider, amount and how long ago.
// Relaxed rows have two lines; compact rows one, dropping the summary when the name needs the room.
Item {
    id: row

    property bool compact: false
    property string appName: ""
    property string colorHex: "#888888"
    property var iconData
    property string platform: "other"
    property string environmentBadge: ""
    property string relaxedSummary: ""
    property string compactSummary: ""
    property string provider: "stripe"
    property real amountMinor: 0
    property string amountCurrency: "USD"
    property int amountStyle: SaleRowsModel.Primary
    property string amountHelp: ""
    property string relaxedTime: ""
    property string compactTime: ""

    readonly property color accentColor: Colors.readableTextColor(colorHex, Theme.dark, Theme.highContrast)
    readonly property color amountColor: amountStyle === SaleRowsModel.Negative ? Theme.negativeText
        : amountStyle === SaleRowsModel.Secondary ? Theme.secondaryLabel : Theme.label

    implicitWidth: layout.implicitWidth
    implicitHeight: layout.implicitHeight

    Accessible.role: Accessible.ListItem
    Accessible.name: [appName, environmentBadge, compact ? compactSummary : relaxedSummary,
                      amount.text, compact ? compactTime : relaxedTime].filter(t => t.length > 0).join(", ")

    RowLayout {
        id: layout
        anchors.fill: parent
        spacing: row.compact ? 8 : 12

        Rectangle {
            Layout.preferredWidth: row.compact ? 6 : 8
            Layout.preferredHeight: Layout.preferredWidth
            radius: width / 2
            color: row.accentColor
        }

        AppIconView {
            name: row.appName
            colorHex: row.colorHex
            iconData: row.iconData
            platform: row.platform
            size: row.compact ? 20 : 40
            Layout.preferredWidth: size
            Layout.preferredHeight: size
        }

        // Relaxed: name and badge over the summary.
        ColumnLayout {
            visible: !row.compact
            spacing: 3
            Layout.fillWidth: true

            // The name takes its natural width up to what the line has left beside the badge. The line's
            // width comes from the column, never from the name, so the two cannot settle on nothing.
            Item {
                id: nameLine
                implicitHeight: Math.max(relaxedName.implicitHeight, relaxedBadge.implicitHeight)
                Layout.fillWidth: true

                Text {
                    id: relaxedName
                    objectName: "saleRowName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth,
                                    nameLine.width - (relaxedBadge.visible ? relaxedBadge.implicitWidth + 8 : 0))
                    text: row.appName
                    textFormat: Text.PlainText
                    font.family: Typography.family
                    font.pixelSize: Typography.body.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.label
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                EnvironmentBadge {
                    id: relaxedBadge
                    anchors.verticalCenter: parent.verticalCenter
                    x: relaxedName.width + 8
                    text: row.environmentBadge
                }
            }

            Text {
                text: row.relaxedSummary
                textFormat: Text.PlainText
                font: Typography.callout
                color: Theme.secondaryLabel
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
            }
        }

        // Compact: name and summary on one line while both fit, else the name alone.
        Item {
            id: nameBlock
            visible: row.compact
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            implicitHeight: compactName.implicitHeight
            readonly property bool summaryFits: compactName.implicitWidth + 8 + compactSummaryText.implicitWidth <= width

            Text {
                id: compactName
                objectName: "saleRowCompactName"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, nameBlock.width)
                text: row.appName
                textFormat: Text.PlainText
                font.family: Typography.family
                font.pixelSize: Typography.callout.pixelSize
                font.weight: Font.Medium
                color: Theme.label
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                id: compactSummaryText
                objectName: "compactSummary"
                visible: nameBlock.summaryFits
                anchors.verticalCenter: parent.verticalCenter
                x: compactName.implicitWidth + 8
                text: row.compactSummary
                textFormat: Text.PlainText
                font: Typography.callout
                color: Theme.secondaryLabel
                maximumLineCount: 1
            }
        }

        EnvironmentBadge {
            visible: row.compact && text.length > 0
            text: row.environmentBadge
        }

        ProviderLogo {
            id: logo
            kind: row.provider
            size: row.compact ? 16 : 22
            Layout.preferredWidth: size
            Layout.preferredHeight: size
            HoverHandler { id: logoHover }
            PlainToolTip {
                visible: logoHover.hovered
                // By id: a tool tip's parent is gone while its row is being taken down.
                text: logo.displayName
            }
        }

        Text {
            visible: row.compact
            text: row.compactTime
            textFormat: Text.PlainText
            font: Typography.caption
            color: Theme.tertiaryLabel
            horizontalAlignment: Text.AlignRight
            maximumLineCount: 1
            Layout.minimumWidth: 70
        }

        ColumnLayout {
            spacing: 3
            Layout.minimumWidth: row.compact ? 90 : 130

            AmountText {
                id: amount
                minor: row.amountMinor
                currency: row.amountCurrency
                signed: true
                detail: row.amountHelp
                font.family: Typography.family
                font.pixelSize: row.compact ? Typography.callout.pixelSize : Typography.title3.pixelSize
                font.weight: Font.DemiBold
                color: row.amountColor
                maximumLineCount: 1
                Layout.alignment: Qt.AlignRight
            }
            Text {
                visible: !row.compact
                text: row.relaxedTime
                textFormat: Text.PlainText
                font: Typography.caption
                color: Theme.secondaryLabel
                Layout.alignment: Qt.AlignRight
            }
        }
    }
}
