import QtQuick
import Pennyloft.Design
import Pennyloft.Alerts

// The island's moving frame: it takes the controller's outline for the present phase, opening on the
// expand curve and closing on the collapse curve, and takes the pointer and clicks for the island.
// `openness` runs from 0 (collapsed) to 1 (expanded) with it, for what fades in as the island opens.
Item {
    id: frame

    required property IslandController controller
    readonly property bool expanded: frame.controller.expanded
    property real radius: 0
    property real openness: 0

    states: [
        State {
            name: "expanded"
            when: frame.controller.expanded

            PropertyChanges {
                frame.x: frame.controller.islandFrame.x
                frame.y: frame.controller.islandFrame.y
                frame.width: frame.controller.islandFrame.width
                frame.height: frame.controller.islandFrame.height
                frame.radius: frame.controller.islandRadius
                frame.openness: 1
            }
        },
        State {
            name: "collapsed"
            when: !frame.controller.expanded

            PropertyChanges {
                frame.x: frame.controller.islandFrame.x
                frame.y: frame.controller.islandFrame.y
                frame.width: frame.controller.islandFrame.width
                frame.height: frame.controller.islandFrame.height
                frame.radius: frame.controller.islandRadius
                frame.openness: 0
            }
        }
    ]
    // Each change of phase runs on its direction's spring, or the reduced ease-in-out when the desktop asks
    // for less motion; within a phase (a screen change) the island jumps.
    transitions: [
        Transition {
            to: "expanded"

            MotionAnimation {
                properties: "x,y,width,height,radius,openness"
                curve: Motion.islandIn
            }
        },
        Transition {
            from: "expanded"
            to: "collapsed"

            MotionAnimation {
                properties: "x,y,width,height,radius,openness"
                curve: Motion.islandOut
            }
        }
    ]

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onContainsMouseChanged: frame.controller.hovering = containsMouse
        onClicked: frame.controller.open()
    }
}
