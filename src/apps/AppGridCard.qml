import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// One app in the grid: icon, name and providers, then, with a summary, its total revenue and its last 30
// days with the change and a sparkline. A border in the app's colour shows while the pointer is over it.
Card {
    id: card

    property string name: ""
    property string colorHex: "#5E5CE6"
    property string platform: "other"
    property var iconData: ""
    property var providers: []
    property bool needsAttention: false
    // {currency, total, last30, change, sparkline, comparison, slots}; null leaves the figures out.
    property var summary: null
    readonly property bool hasSummary: summary !== null && summary !== undefined
    readonly property bool hovering: hover.hovered
    readonly property color accent: Colors.readableTextColor(colorHex, Theme.dark, Theme.highContrast)

    Accessible.role: Accessible.Button
    Accessible.name: name + (hasSummary ? ", Total revenue " + total.text + ", Last 30 days " + last30.text
                                          + ", " + badge.Accessible.name : "")

    HoverHandler { id: hover }

    // Over the surface, inside its edge.
    Rectangle {
        objectName: "hoverBorder"
        parent: card.background
        anchors.fill: parent
        radius: card.cornerRadius
        color: "transparent"
        border.width: 1.5
        border.color: card.accent
        opacity: card.hovering ? 0.55 : 0

        Behavior on opacity {
            MotionAnimation { curve: Motion.snappy }
        }
    }

    contentItem: ColumnLayout {
        spacing: 12

        RowLayout {
            spacing: 12
            Layout.fillWidth: true

            AppIconView {
                size: 44
                name: card.name
                colorHex: card.colorHex
                platform: card.platform
                iconData: card.iconData
                Layout.preferredWidth: 44
                Layout.preferredHeight: 44
            }

            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true

                Text {
                    objectName: "appName"
                    text: card.name
                    textFormat: Text.PlainText
                    font.family: Typography.body.family
                    font.pixelSize: Typography.body.pixelSize
                    font.weight: Font.DemiBold
                    color: Theme.label
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }

                SourceLogos {
                    providers: card.providers
                    needsAttention: card.needsAttention
                    size: 16
                    Layout.fillWidth: true
                }
            }

            // Room for the add-provider button the screen lays over this corner.
            Item {
                Layout.minimumWidth: 36
                Layout.preferredWidth: 36
            }
        }

        ColumnLayout {
            objectName: "totalBlock"
            visible: card.hasSummary
            spacing: 2
            Layout.fillWidth: true

            Text {
                text: "Total revenue"
                textFormat: Text.PlainText
                font.family: Typography.subheadline.family
                font.pixelSize: Typography.subheadline.pixelSize
                font.weight: Font.Medium
                color: Theme.secondaryLabel
            }

            AmountText {
                id: total
                objectName: "totalAmount"
                minor: card.hasSummary ? card.summary.total : 0
                currency: card.hasSummary ? card.summary.currency : "USD"
                wholeUnitsAbove: 1000
                font: Typography.number
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Math.round(Typography.number.pixelSize * 0.6)
                maximumLineCount: 1
                Layout.fillWidth: true
            }
        }

        RowLayout {
            objectName: "last30Block"
            visible: card.hasSummary
            spacing: 12
            Layout.fillWidth: true

            ColumnLayout {
                spacing: 4
                Layout.alignment: Qt.AlignBottom
                Layout.fillWidth: true
                Layout.preferredWidth: 2

                Text {
                    text: "Last 30 days"
                    textFormat: Text.PlainText
                    font.family: Typography.caption.family
                    font.pixelSize: Typography.caption.pixelSize
                    font.weight: Font.Medium
                    color: Theme.secondaryLabel
                }

                AmountText {
                    id: last30
                    objectName: "last30Amount"
                    minor: card.hasSummary ? card.summary.last30 : 0
                    currency: card.hasSummary ? card.summary.currency : "USD"
                    wholeUnitsAbove: 1000
                    font.family: Typography.title3.family
                    font.pixelSize: Typography.title3.pixelSize
                    font.weight: Font.DemiBold
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: Math.round(Typography.title3.pixelSize * 0.6)
                    maximumLineCount: 1
                    Layout.fillWidth: true
                }

                DeltaBadge {
                    id: badge
                    objectName: "changeBadge"
                    fraction: card.hasSummary ? card.summary.change : null
                }
            }

            Sparkline {
                objectName: "sparkline"
                values: card.hasSummary ? card.summary.sparkline : []
                comparison: card.hasSummary ? card.summary.comparison : []
                slots: card.hasSummary ? card.summary.slots : 0
                color: card.accent
                comparisonColor: Theme.secondaryLabel
                Accessible.ignored: true
                Layout.alignment: Qt.AlignBottom
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.preferredHeight: 46
            }
        }
    }
}
