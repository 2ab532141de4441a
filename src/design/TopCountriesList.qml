import QtQuick
import QtQuick.Layouts
import Pennyloft.Design

// The countries with the most revenue, largest first, with flags, sale counts and bars.
Card {
    id: card

    // [{country: two-letter code, total, count}], largest total first.
    property var rows: []
    property string currency: "USD"
    property color tint: Colors.swatches[1].hex
    readonly property real scale: Math.max(1, rows.length > 0 ? rows[0].total : 1)

    contentItem: ColumnLayout {
        spacing: 12

        Text {
            text: "Top countries"
            font: Typography.sectionTitle
            color: Theme.label
        }

        // The rows sit in a positioner: on Qt 6.4 a Repeater placed straight in a layout can read a freed
        // delegate when its model changes. The item around it keeps the rows' width out of the layout's.
        Item {
            visible: card.rows.length > 0
            implicitHeight: rowsColumn.height
            Layout.fillWidth: true

            Column {
                id: rowsColumn
                width: parent.width
                spacing: 12

                Repeater {
                    model: card.rows

                    RowLayout {
                        id: entry
                        objectName: "countryRow"
                        required property var modelData
                        readonly property string countryName: Formats.countryName(modelData.country)
                        spacing: 8
                        width: rowsColumn.width
                        Accessible.role: Accessible.StaticText
                        Accessible.name: countryName + ", " + count.text + ", " + amountText.text

                        Text {
                            text: Formats.countryFlag(entry.modelData.country)
                            textFormat: Text.PlainText
                            font.pixelSize: Typography.title3.pixelSize
                        }

                        ColumnLayout {
                            spacing: 3
                            Layout.fillWidth: true

                            RowLayout {
                                Layout.fillWidth: true

                                Text {
                                    text: entry.countryName
                                    textFormat: Text.PlainText
                                    font: Typography.callout
                                    color: Theme.label
                                    elide: Text.ElideRight
                                }

                                Text {
                                    id: count
                                    text: Formats.integer(entry.modelData.count)
                                    font: Typography.caption
                                    color: Theme.secondaryLabel
                                }

                                Item { Layout.fillWidth: true }

                                AmountText {
                                    id: amountText
                                    minor: entry.modelData.total
                                    currency: card.currency.toUpperCase()
                                    font: Typography.callout
                                }
                            }

                            Item {
                                id: lane
                                Layout.fillWidth: true
                                Layout.preferredHeight: 4

                                Rectangle {
                                    // A later row larger than the first stops at the card's edge.
                                    width: lane.width * Math.min(1, Math.max(0, entry.modelData.total) / card.scale)
                                    height: parent.height
                                    radius: 2
                                    color: card.tint
                                    opacity: 0.6
                                }
                            }
                        }
                    }
                }
            }
        }

        Text {
            visible: card.rows.length === 0
            text: "Countries appear as sales come in"
            font: Typography.callout
            color: Theme.secondaryLabel
        }
    }
}
