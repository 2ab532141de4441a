import QtQuick
import QtQuick.Layouts
import Pennyloft.Design

// One product: its swatch, name, units sold with the average, total and share.
RowLayout {
    id: line

    property var product: ({})
    property color color: Theme.accentSymbol
    property string currency: "USD"

    spacing: 12
    Accessible.role: Accessible.StaticText
    Accessible.name: product.name

    Rectangle {
        width: 4
        height: 30
        radius: 3
        color: line.color
        Layout.topMargin: 8
        Layout.bottomMargin: 8
    }

    ColumnLayout {
        spacing: 2
        Layout.fillWidth: true

        Text {
            objectName: "productName"
            text: line.product.name
            textFormat: Text.PlainText
            font: Typography.callout
            color: Theme.label
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.fillWidth: true
        }
        Row {
            spacing: 4

            Text {
                text: line.product.soldText
                textFormat: Text.PlainText
                font: Typography.caption
                color: Theme.secondaryLabel
            }
            Text {
                visible: line.product.average !== null
                text: "· avg"
                textFormat: Text.PlainText
                font: Typography.caption
                color: Theme.secondaryLabel
            }
            AmountText {
                visible: line.product.average !== null
                minor: line.product.average === null ? 0 : line.product.average
                currency: line.currency
                font: Typography.caption
                color: Theme.secondaryLabel
            }
        }
    }

    ColumnLayout {
        spacing: 2
        Layout.leftMargin: 8

        AmountText {
            objectName: "productTotal"
            minor: line.product.total
            currency: line.currency
            font: Typography.callout
            Layout.alignment: Qt.AlignRight
        }
        Text {
            text: Formats.share(line.product.share)
            textFormat: Text.PlainText
            font: Typography.caption
            color: Theme.secondaryLabel
            Layout.alignment: Qt.AlignRight
        }
    }
}
