import QtQuick
import QtQuick.Layouts
import Pennyloft.Design

// Each provider's share of the revenue as a ring with a legend of percentages; no amounts.
Card {
    id: card

    // [{provider: stored provider text, total}], totals in minor units of `currency`.
    property var rows: []
    property string currency: "USD"
    readonly property real divisor: Math.max(1, rows.reduce((sum, row) => sum + row.total, 0))

    contentItem: ColumnLayout {
        spacing: 12

        Text {
            text: "By provider"
            font: Typography.sectionTitle
            color: Theme.label
        }

        RowLayout {
            spacing: 16
            Layout.fillWidth: true

            RingChart {
                rows: card.rows
                Layout.preferredWidth: 120
                Layout.preferredHeight: 120
                Accessible.role: Accessible.Chart
                Accessible.name: "Revenue share by provider"
                Accessible.description: ChartDescriptions.providerShare(card.rows)
            }

            // The legend's rows sit in a positioner: on Qt 6.4 a Repeater placed straight in a layout can read
            // a freed delegate when its model changes. The item around it keeps the rows' width out of the
            // layout's.
            Item {
                implicitHeight: legend.height
                Layout.fillWidth: true

                Column {
                    id: legend
                    width: parent.width
                    spacing: 6

                    Repeater {
                        model: card.rows

                        RowLayout {
                            id: entry
                            objectName: "providerRow"
                            required property var modelData
                            spacing: 6
                            width: legend.width

                            Rectangle {
                                Layout.preferredWidth: 8
                                Layout.preferredHeight: 8
                                radius: 4
                                color: Colors.color(ProviderInfo.brandColorHex(entry.modelData.provider))
                            }

                            Text {
                                text: ProviderInfo.displayName(entry.modelData.provider)
                                font: Typography.callout
                                color: Theme.label
                                elide: Text.ElideRight
                                Layout.fillWidth: true
                            }

                            Text {
                                text: Formats.share(entry.modelData.total / card.divisor)
                                font: Typography.callout
                                color: Theme.secondaryLabel
                            }
                        }
                    }

                    Text {
                        visible: card.rows.length === 0
                        text: "No revenue yet"
                        font: Typography.callout
                        color: Theme.secondaryLabel
                    }
                }
            }
        }
    }
}
