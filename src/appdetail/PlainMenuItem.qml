import QtQuick
import QtQuick.Controls
import Pennyloft.Design

// A checkable menu entry whose text is shown as it is.
MenuItem {
    id: item

    checkable: true
    contentItem: Text {
        leftPadding: item.indicator ? item.indicator.width + 4 : 0
        text: item.text
        textFormat: Text.PlainText
        font: Typography.body
        color: Theme.label
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
