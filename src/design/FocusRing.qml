import QtQuick
import Pennyloft.Design

// The keyboard's place in a window: a ring just outside the control that has the focus by the keyboard,
// apart from the outline or fill that shows what is chosen. One per window.
KeyboardFocus {
    id: keyboard

    Rectangle {
        // A control with rounded corners gets a ring with the same curve; it may name its own.
        readonly property real controlRadius: !keyboard.control ? 0
            : keyboard.control.focusRingRadius !== undefined ? keyboard.control.focusRingRadius
            : keyboard.control.background && keyboard.control.background.radius !== undefined
              ? keyboard.control.background.radius : 4

        objectName: "keyboardFocusRing"
        // Inside the control, so that it moves, scrolls and fades with it.
        parent: keyboard.control ?? keyboard
        visible: keyboard.control !== null
        anchors.fill: parent
        // Two points of background between the ring and the control's own edge or selection outline.
        anchors.margins: -4
        z: 1000
        radius: controlRadius + 4
        color: "transparent"
        border.width: 2
        border.color: Theme.accentSymbol
    }
}
