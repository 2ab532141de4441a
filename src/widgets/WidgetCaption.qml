import QtQuick
import Pennyloft.Design

// A small upper-case heading above a figure or a chart.
Text {
    required property string caption

    text: caption.toUpperCase()
    textFormat: Text.PlainText
    color: Theme.secondaryLabel
    font.family: Typography.family
    font.pixelSize: Typography.caption.pixelSize - 1
    font.weight: Font.DemiBold
    elide: Text.ElideRight
    maximumLineCount: 1
}
