import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pennyloft.Design

// A menu item that shows its command's shortcut at the trailing edge; the shortcut itself lives in
// CommandShortcuts, so that it works in every window.
MenuItem {
    id: item

    property string shortcut: ""

    background: MenuHighlight {
        entry: item
    }
    contentItem: RowLayout {
        spacing: 24

        Label {
            Layout.fillWidth: true
            text: item.text
            textFormat: Text.PlainText
            font: item.font
            color: Theme.label
        }
        Label {
            visible: item.shortcut.length > 0
            text: item.shortcut
            textFormat: Text.PlainText
            font: item.font
            color: Theme.secondaryLabel
        }
    }
}
