import QtQuick
import QtQuick.Controls
import Pennyloft.Design

// Money as text through the one formatter, masked while privacy mode is on.
Text {
    id: amount

    property real minor: 0
    property string currency: "USD"
    property bool signed: false
    property bool compact: false
    property var wholeUnitsAbove: null
    property string detail: ""

    text: Formats.amount(minor, currency, signed, compact, wholeUnitsAbove, Privacy.enabled)
    textFormat: Text.PlainText
    color: Theme.label
    font: Typography.body

    PlainToolTip {
        visible: amount.detail.length > 0 && hover.hovered
        text: amount.detail
    }

    // A changed amount rolls in from below; the first value does not (the animation is not set up yet).
    property bool shown: false
    Component.onCompleted: shown = true
    onMinorChanged: if (shown) roll.restart()
    transform: Translate { id: shift }
    MotionAnimation {
        id: roll
        target: shift
        property: "y"
        from: amount.font.pixelSize * 0.3
        to: 0
        curve: Motion.standard
    }

    HoverHandler { id: hover }
}
