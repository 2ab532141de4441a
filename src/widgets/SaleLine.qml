import QtQuick
import QtQuick.Layouts
import Pennyloft.Design

// One recent sale: its app or kind, when it happened and its signed amount.
RowLayout {
    id: line

    required property var sale
    required property bool showApp
    readonly property real smallSize: Typography.caption.pixelSize - 1

    spacing: 6

    Rectangle {
        Layout.preferredWidth: 7
        Layout.preferredHeight: 7
        radius: 3.5
        color: Colors.color(line.sale.colorHex)
    }
    Text {
        text: line.showApp ? line.sale.appName : line.sale.kindLabel
        textFormat: Text.PlainText
        color: Theme.label
        font: Typography.caption
        elide: Text.ElideRight
        maximumLineCount: 1
        // Takes what it needs and gives way first when the row is short.
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        Layout.maximumWidth: implicitWidth
    }
    Text {
        visible: line.showApp
        text: line.sale.kindLabel
        textFormat: Text.PlainText
        color: Theme.secondaryLabel
        font: Typography.caption
        maximumLineCount: 1
    }
    Item {
        Layout.fillWidth: true
        Layout.minimumWidth: 4
    }
    Text {
        text: line.sale.timeText
        textFormat: Text.PlainText
        color: Theme.secondaryLabel
        font.family: Typography.family
        font.pixelSize: line.smallSize
    }
    Text {
        text: line.sale.amountText
        textFormat: Text.PlainText
        color: Theme.label
        font.family: Typography.family
        font.pixelSize: Typography.caption.pixelSize
        font.weight: Font.DemiBold
    }
}
