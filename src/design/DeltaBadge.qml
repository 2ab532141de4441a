import QtQuick
import Pennyloft.Design

// The change against the previous period: a signed percentage with an arrow, or a dash without one.
Row {
    id: badge

    property var fraction: null
    readonly property bool hasFraction: fraction !== null && fraction !== undefined
    readonly property bool rising: hasFraction && fraction >= 0
    readonly property color tone: !hasFraction ? Theme.secondaryLabel : (rising ? Theme.positiveText : Theme.negativeText)

    spacing: 3
    Accessible.role: Accessible.StaticText
    Accessible.name: Formats.deltaAccessibilityLabel(fraction)

    SymbolIcon {
        anchors.verticalCenter: parent.verticalCenter
        visible: badge.hasFraction
        name: badge.rising ? "arrow.up.right" : "arrow.down.right"
        color: badge.tone
        width: title.font.pixelSize * 0.9
        height: width
    }

    Text {
        id: title
        text: Formats.deltaTitle(badge.fraction)
        textFormat: Text.PlainText
        color: badge.tone
        font.family: Typography.caption.family
        font.pixelSize: Typography.caption.pixelSize
        font.weight: badge.hasFraction ? Font.DemiBold : Font.Normal
    }
}
