import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// A menu entry whose title is shown as it is, never read as markup, with an optional symbol.
MenuItem {
    id: item

    property string symbol: ""
    property color tint: Theme.label

    background: MenuHighlight {
        entry: item
    }
    contentItem: RowLayout {
        spacing: 8

        SymbolIcon {
            visible: item.symbol.length > 0
            name: item.symbol
            color: item.tint
            Layout.preferredWidth: 14
            Layout.preferredHeight: 14
        }
        Text {
            text: item.text
            textFormat: Text.PlainText
            font: Typography.body
            color: item.tint
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
    }
}
