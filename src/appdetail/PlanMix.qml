import QtQuick
import QtQuick.Layouts
import Pennyloft.Design

// Revenue by billing plan: one bar of their shares and a legend with each plan's total and charges.
ColumnLayout {
    id: mix

    // [{id, title, chargesText, total, share, opacity}], largest total first.
    property var plans: []
    property real denominator: 1
    property string currency: "USD"
    property color tint: Theme.accentSymbol
    property var widthOf: (part, width, denominator) => 0

    objectName: "planMix"
    spacing: 8

    Text {
        text: "REVENUE BY PLAN"
        textFormat: Text.PlainText
        font: Typography.caption
        color: Theme.secondaryLabel
    }
    ShareBar {
        pieces: mix.plans
        denominator: mix.denominator
        tint: mix.tint
        widthOf: mix.widthOf
        Layout.fillWidth: true
        Layout.preferredHeight: 8
    }
    RowLayout {
        spacing: 16
        Layout.fillWidth: true

        Repeater {
            model: mix.plans

            ColumnLayout {
                id: entry

                required property var modelData

                spacing: 2
                Layout.alignment: Qt.AlignTop
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData.title

                Row {
                    spacing: 5

                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 7
                        height: 7
                        radius: 3.5
                        color: Qt.rgba(mix.tint.r, mix.tint.g, mix.tint.b, entry.modelData.opacity)
                    }
                    Text {
                        text: entry.modelData.title
                        textFormat: Text.PlainText
                        font: Typography.caption
                        color: Theme.label
                    }
                    Text {
                        text: Formats.share(entry.modelData.share)
                        textFormat: Text.PlainText
                        font: Typography.caption
                        color: Theme.secondaryLabel
                    }
                }
                AmountText {
                    minor: entry.modelData.total
                    currency: mix.currency
                    font: Typography.callout
                }
                Text {
                    text: entry.modelData.chargesText
                    textFormat: Text.PlainText
                    font: Typography.caption
                    color: Theme.tertiaryLabel
                }
            }
        }
        Item {
            Layout.fillWidth: true
        }
    }
}
