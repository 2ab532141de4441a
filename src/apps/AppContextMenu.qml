import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// The context menu of an app's card or row.
Menu {
    id: menu

    signal openRequested
    signal addProviderRequested

    component SymbolItem: MenuItem {
        id: item
        property string symbol: ""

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
                text: item.text
                textFormat: Text.PlainText
                font: Typography.body
                color: Theme.label
                Layout.fillWidth: true
            }
        }
    }

    SymbolItem {
        objectName: "openItem"
        text: "Open"
        symbol: "arrow.up.forward.app"
        onTriggered: menu.openRequested()
    }
    SymbolItem {
        objectName: "addProviderItem"
        text: "Add payment provider…"
        symbol: "plus"
        onTriggered: menu.addProviderRequested()
    }
}
