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
    // The app (or the kind) and, beside it, the kind: the first gives way when the row is short.
    Item {
        id: labels
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        Layout.rightMargin: 4
        implicitWidth: name.implicitWidth + (line.showApp ? 6 + kind.implicitWidth : 0)
        implicitHeight: name.implicitHeight

        Text {
            id: name
            width: Math.min(implicitWidth, labels.width - (line.showApp ? 6 + kind.implicitWidth : 0))
            text: line.showApp ? line.sale.appName : line.sale.kindLabel
            textFormat: Text.PlainText
            color: Theme.label
            font: Typography.caption
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            id: kind
            x: name.width + 6
            visible: line.showApp
            text: line.sale.kindLabel
            textFormat: Text.PlainText
            color: Theme.secondaryLabel
            font: Typography.caption
            maximumLineCount: 1
        }
    }
    Text {
        id: time
        text: line.sale.timeText
        textFormat: Text.PlainText
        color: Theme.secondaryLabel
        font.family: Typography.family
        font.pixelSize: line.smallSize
    }
    Text {
        id: amount
        objectName: "saleAmount"
        text: line.sale.amountText
        textFormat: Text.PlainText
        color: Theme.label
        font.family: Typography.family
        font.pixelSize: Typography.caption.pixelSize
        font.weight: Font.DemiBold
    }
}
