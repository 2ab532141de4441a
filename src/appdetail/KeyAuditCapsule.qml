import QtQuick
import QtQuick.Controls
import Pennyloft.Design

// The stored verdict of a source's key check as a small capsule, its explanation as the tooltip.
Label {
    id: capsule

    property string auditCase: ""
    property string title: ""
    property string explanation: ""
    readonly property color tint: auditCase === "rejected" ? Colors.negative
        : auditCase === "fullAccessProviderLimitation" ? Colors.gold
        : auditCase === "notApplicable" ? Theme.secondaryLabel : Colors.positive

    text: title
    textFormat: Text.PlainText
    font: Typography.caption
    color: tint
    leftPadding: 8
    rightPadding: 8
    topPadding: 3
    bottomPadding: 3
    Accessible.name: title
    Accessible.description: explanation

    background: Rectangle {
        radius: height / 2
        color: Qt.rgba(capsule.tint.r, capsule.tint.g, capsule.tint.b, 0.15)
    }
    HoverHandler {
        id: hover
    }
    PlainToolTip {
        visible: hover.hovered
        text: capsule.explanation
    }
}
