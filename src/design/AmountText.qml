import QtQuick
import QtQuick.Controls
import Pennyloft.Design

// Money as text through the one formatter, masked while privacy mode is on. A changed amount rolls in.
RollingText {
    id: amount

    property real minor: 0
    property string currency: "USD"
    property bool signed: false
    property bool compact: false
    property var wholeUnitsAbove: null
    property string detail: ""

    text: Formats.amount(minor, currency, signed, compact, wholeUnitsAbove, Privacy.enabled)
    color: Theme.label
    font: Typography.body

    PlainToolTip {
        visible: amount.detail.length > 0 && hover.hovered
        text: amount.detail
    }

    onMinorChanged: roll()

    HoverHandler { id: hover }
}
