import QtQuick
import QtQuick.Layouts
import Pennyloft.Design
import Pennyloft.Widgets

// The change against yesterday at this time, or that yesterday had no sales by now.
RowLayout {
    id: line

    required property WidgetEntry entry
    readonly property color tone: entry.changeIsRise ? Colors.positive : Colors.negative
    readonly property font captionFont: Qt.font({family: Typography.family,
                                                 pixelSize: Typography.caption.pixelSize - 1,
                                                 weight: Font.DemiBold})

    spacing: 3

    SymbolIcon {
        visible: line.entry.hasChange
        name: line.entry.changeIsRise ? "arrow.up.right" : "arrow.down.right"
        color: line.tone
        Layout.preferredWidth: change.font.pixelSize * 0.9
        Layout.preferredHeight: Layout.preferredWidth
    }
    Text {
        id: change
        visible: line.entry.hasChange
        text: line.entry.changeText
        textFormat: Text.PlainText
        color: line.tone
        font: line.captionFont
    }
    Text {
        text: line.entry.hasChange ? "vs yesterday" : "No sales yesterday by now"
        textFormat: Text.PlainText
        color: Theme.secondaryLabel
        font.family: Typography.family
        font.pixelSize: line.captionFont.pixelSize
        font.weight: Font.Normal
        elide: Text.ElideRight
        maximumLineCount: 1
        Layout.fillWidth: true
    }
}
