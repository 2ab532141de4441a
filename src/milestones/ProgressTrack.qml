import QtQuick
import Pennyloft.Design
import Pennyloft.Milestones

// A capsule bar of the share reached: a faint track, and over it a fill in the tint that grows with a
// spring, or jumps when the desktop asks for reduced motion.
Item {
    id: track

    property real fraction: 0
    property color tint: Theme.accent

    implicitHeight: 8
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.secondaryLabel
        opacity: 0.15
    }

    Rectangle {
        id: fill
        objectName: "progressFill"
        height: parent.height
        radius: height / 2
        width: ProgressTrackRule.fillWidth(track.fraction, track.width)
        visible: width > 0
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(track.tint.r, track.tint.g, track.tint.b, 0.75) }
            GradientStop { position: 1; color: track.tint }
        }

        Behavior on width {
            enabled: !Motion.reduceMotion
            MotionAnimation { curve: Motion.plainStandard }
        }
    }
}
