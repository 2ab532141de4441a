import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// One item of the panel's pause menu: its symbol, then its title. A hidden item takes no room.
MenuItem {
    id: item

    property string symbol: ""

    height: visible ? implicitHeight : 0
    background: MenuHighlight {
        entry: item
    }
    contentItem: RowLayout {
        spacing: 8

        SymbolIcon {
            name: item.symbol
            color: Theme.label
            Layout.preferredWidth: 14
            Layout.preferredHeight: 14
        }
        Text {
            Layout.fillWidth: true
            text: item.text
            textFormat: Text.PlainText
            font: Typography.body
            color: Theme.label
        }
    }
}
