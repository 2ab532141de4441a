import QtQuick
import QtQuick.Layouts
import Pennyloft.Design

// Revenue per app as horizontal bars, in the order given.
Card {
    id: card

    // [{name, color, total}], totals in minor units of `currency`.
    property var rows: []
    property string currency: "USD"
    readonly property real scale: Math.max(1, ...rows.map(row => row.total))

    contentItem: ColumnLayout {
        spacing: 12

        Text {
            text: "By app"
            font: Typography.sectionTitle
            color: Theme.label
        }

        // The bars sit in a positioner: on Qt 6.4 a Repeater placed straight in a layout can read a freed
        // delegate when its model changes. The item around it keeps the bars' width out of the layout's, so
        // the card takes the width its place gives it.
        Item {
            visible: card.rows.length > 0
            implicitHeight: bars.height
            Layout.fillWidth: true

            Column {
                id: bars
                width: parent.width
                spacing: 12

                Repeater {
                    model: card.rows

                    ColumnLayout {
                        id: block
                        required property var modelData
                        spacing: 4
                        width: bars.width
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData.name + ", " + amountText.text

                        RowLayout {
                            Layout.fillWidth: true

                            Text {
                                text: block.modelData.name
                                textFormat: Text.PlainText
                                font.family: Typography.callout.family
                                font.pixelSize: Typography.callout.pixelSize
                                font.weight: Font.Medium
                                color: Theme.label
                                elide: Text.ElideRight
                                Layout.fillWidth: true
                            }

                            AmountText {
                                id: amountText
                                minor: block.modelData.total
                                currency: card.currency.toUpperCase()
                                font: Typography.callout
                            }
                        }

                        Rectangle {
                            id: track
                            Layout.fillWidth: true
                            Layout.preferredHeight: 8
                            radius: 4
                            color: Qt.rgba(Theme.quaternaryFill.r, Theme.quaternaryFill.g, Theme.quaternaryFill.b,
                                           Theme.quaternaryFill.a * 0.5)

                            Rectangle {
                                width: track.width * (block.modelData.total < 1 ? 0 : block.modelData.total) / card.scale
                                height: parent.height
                                radius: 4
                                gradient: Gradient {
                                    GradientStop { position: 0; color: Qt.lighter(block.modelData.color, 1.15) }
                                    GradientStop { position: 1; color: block.modelData.color }
                                }
                            }
                        }
                    }
                }
            }
        }

        Text {
            visible: card.rows.length === 0
            text: "No revenue in this range"
            font: Typography.callout
            color: Theme.secondaryLabel
        }
    }
}
