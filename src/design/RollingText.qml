import QtQuick
import Pennyloft.Design

// Text whose figure rolls in from below when `roll` is called for a new value; the first value stands still.
Text {
    id: rolling

    // False until the first value is laid out, so that only later values roll.
    property bool shown: false

    function roll() {
        if (shown)
            animation.restart()
    }

    textFormat: Text.PlainText
    Component.onCompleted: shown = true
    transform: Translate { id: shift }

    MotionAnimation {
        id: animation
        target: shift
        property: "y"
        from: rolling.font.pixelSize * 0.3
        to: 0
        curve: Motion.standard
    }
}
