import QtQuick
import QtQuick.Controls
import Pennyloft.Design

// A tooltip whose text is shown as it is, never read as markup.
ToolTip {
    id: tip

    delay: 500
    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        font: Typography.caption
        color: Theme.label
    }
    background: Rectangle {
        radius: 6
        color: Theme.cardFill
        border.color: Qt.rgba(Theme.label.r, Theme.label.g, Theme.label.b, 0.12)
    }
}
