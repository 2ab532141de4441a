import QtQuick
import QtQuick.Layouts
import Pennyloft.Design

// One figure of the statistics: caption with its symbol, the figure (a count or an amount; a dash without
// one) and an optional signed amount under it.
Card {
    id: tile

    property string title: ""
    property string symbol: ""
    // Either a count text, or an amount in minor units; null shows a dash.
    property var count: null
    property var amount: null
    property var detail: null
    property string currency: "USD"

    Accessible.role: Accessible.StaticText
    Accessible.name: title

    contentItem: ColumnLayout {
        spacing: 4

        Row {
            spacing: 5

            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: tile.symbol
                color: Theme.secondaryLabel
                width: 13
                height: 13
            }
            Text {
                text: tile.title
                textFormat: Text.PlainText
                font: Typography.callout
                color: Theme.secondaryLabel
            }
        }
        Text {
            objectName: "statValue"
            visible: tile.amount === null
            text: tile.count === null ? "—" : tile.count
            textFormat: Text.PlainText
            font: Typography.title2
            color: tile.count === null ? Theme.secondaryLabel : Theme.label
        }
        AmountText {
            visible: tile.amount !== null
            minor: tile.amount === null ? 0 : tile.amount
            currency: tile.currency
            font: Typography.title2
        }
        AmountText {
            objectName: "statDetail"
            visible: tile.detail !== null
            minor: tile.detail === null ? 0 : tile.detail
            currency: tile.currency
            signed: true
            font: Typography.caption
            color: Theme.secondaryLabel
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
