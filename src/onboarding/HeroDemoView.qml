import QtQuick
import Pennyloft.Design
import Pennyloft.Onboarding

// The hero page's looping sale demo. It plays only while `running` and its window is on screen; under
// reduced motion it is one still frame with the island open and the new total.
Item {
    id: view

    property bool running: true
    readonly property bool playing: cycle.running || frame.stepping
    readonly property bool shown: view.running && view.visible && !Motion.reduceMotion
                                  && view.Window.visibility !== Window.Hidden
                                  && view.Window.visibility !== Window.Minimized

    implicitWidth: scene.width
    implicitHeight: scene.height

    Accessible.role: Accessible.Animation
    Accessible.name: qsTr("Animation: a sale of 19 dollars drops in at the top of the screen and the tray total goes up.")

    HeroDemoFrame {
        id: frame

        still: Motion.reduceMotion
        stepping: view.shown && frame.stepped
    }

    HeroDemoScene {
        id: scene

        anchors.centerIn: parent
        frame: frame
    }

    NumberAnimation {
        id: cycle

        target: frame
        property: "time"
        from: 0
        to: frame.cycle
        duration: frame.cycle * 1000
        loops: Animation.Infinite
        running: view.shown && !frame.stepped
    }
}
