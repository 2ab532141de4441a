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

        // A narrow tile wraps or shrinks its caption rather than let it run past the edge.
        RowLayout {
            spacing: 5
            Layout.fillWidth: true

            SymbolIcon {
                name: tile.symbol
                color: Theme.secondaryLabel
                Layout.preferredWidth: 13
                Layout.preferredHeight: 13
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 2
            }
            Text {
                objectName: "statTitle"
                text: tile.title
                textFormat: Text.PlainText
                font: Typography.callout
                color: Theme.secondaryLabel
                wrapMode: Text.WordWrap
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 9
                Layout.fillWidth: true
            }
        }
        // The figure shrinks to the tile's width instead of overflowing it.
        RollingText {
            objectName: "statValue"
            visible: tile.amount === null
            text: tile.count === null ? "—" : tile.count
            font: Typography.statValue
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 12
            color: tile.count === null ? Theme.secondaryLabel : Theme.label
            Layout.fillWidth: true
            onTextChanged: roll()
        }
        AmountText {
            objectName: "statAmount"
            visible: tile.amount !== null
            minor: tile.amount === null ? 0 : tile.amount
            currency: tile.currency
            font: Typography.statValue
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 12
            Layout.fillWidth: true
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
