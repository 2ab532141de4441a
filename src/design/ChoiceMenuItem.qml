import QtQuick
import QtQuick.Controls
import Pennyloft.Design

// A menu entry for one choice among several, its text shown as it is. Its owner alone decides `checked`:
// choosing the entry that is already chosen leaves it chosen, check mark and accessible state alike.
MenuItem {
    id: item

    Accessible.checkable: true
    Accessible.checked: checked
    background: MenuHighlight {
        entry: item
    }
    indicator: SymbolIcon {
        x: item.mirrored ? item.width - width - item.rightPadding : item.leftPadding
        y: item.topPadding + (item.availableHeight - height) / 2
        width: 12
        height: 12
        visible: item.checked
        name: "checkmark"
        color: Theme.label
    }
    contentItem: Text {
        leftPadding: item.indicator.width + 8
        text: item.text
        textFormat: Text.PlainText
        font: Typography.body
        color: Theme.label
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
