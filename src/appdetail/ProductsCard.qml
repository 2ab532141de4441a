import QtQuick
import QtQuick.Layouts
import Pennyloft.Design

// The period's products: their share of revenue as one bar, then the first five with their figures.
Card {
    id: card

    // The statistics model's products: {lines, countText, moreText, other, denominator}.
    property var products: ({lines: [], countText: "", moreText: "", other: 0, denominator: 1})
    property string currency: "USD"
    property color tint: Theme.accentSymbol
    property var widthOf: (part, width, denominator) => 0

    objectName: "productsCard"

    contentItem: ColumnLayout {
        spacing: 16

        RowLayout {
            Layout.fillWidth: true

            Text {
                text: "Products"
                textFormat: Text.PlainText
                font: Typography.sectionTitle
                color: Theme.label
                Layout.fillWidth: true
            }
            Text {
                objectName: "productCount"
                visible: card.products.countText.length > 0
                text: card.products.countText
                textFormat: Text.PlainText
                font: Typography.callout
                color: Theme.secondaryLabel
            }
        }

        Text {
            visible: card.products.lines.length === 0
            text: "Products appear as sales come in"
            textFormat: Text.PlainText
            font: Typography.callout
            color: Theme.secondaryLabel
        }

        ColumnLayout {
            visible: card.products.lines.length > 0
            spacing: 8
            Layout.fillWidth: true

            Text {
                text: "SHARE OF REVENUE"
                textFormat: Text.PlainText
                font: Typography.caption
                color: Theme.secondaryLabel
            }
            ShareBar {
                objectName: "productShareBar"
                pieces: card.products.lines
                denominator: card.products.denominator
                remainder: card.products.other
                tint: card.tint
                widthOf: card.widthOf
                Layout.fillWidth: true
                Layout.preferredHeight: 8
            }
        }

        ColumnLayout {
            visible: card.products.lines.length > 0
            spacing: 0
            Layout.fillWidth: true

            Repeater {
                model: card.products.lines

                ColumnLayout {
                    id: entry

                    required property var modelData
                    required property int index

                    spacing: 0
                    Layout.fillWidth: true

                    Rectangle {
                        visible: entry.index > 0
                        height: 1
                        color: Theme.separator
                        opacity: 0.5
                        Layout.fillWidth: true
                    }
                    ProductLine {
                        product: entry.modelData
                        color: Qt.rgba(card.tint.r, card.tint.g, card.tint.b, entry.modelData.opacity)
                        currency: card.currency
                        Layout.fillWidth: true
                    }
                }
            }
        }

        Text {
            objectName: "productsMore"
            visible: card.products.moreText.length > 0
            text: card.products.moreText
            textFormat: Text.PlainText
            font: Typography.caption
            color: Theme.secondaryLabel
        }

        Item {
            Layout.fillHeight: true
        }
    }
}
