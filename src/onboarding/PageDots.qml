import QtQuick
import Pennyloft.Design

// Where the user is among the pages: one capsule a page, the current one stretched and solid.
Row {
    id: dots

    required property int count
    required property int index

    spacing: 6
    Accessible.role: Accessible.Indicator
    Accessible.name: qsTr("Step %1 of %2").arg(dots.index + 1).arg(dots.count)

    Repeater {
        model: dots.count

        Rectangle {
            required property int index
            readonly property bool current: index === dots.index

            objectName: "pageDot"
            height: 6
            width: current ? 18 : 6
            radius: 3
            color: current ? Theme.label
                : Qt.rgba(Theme.secondaryLabel.r, Theme.secondaryLabel.g, Theme.secondaryLabel.b, 0.3)
            Accessible.ignored: true

            Behavior on width {
                MotionAnimation {
                    curve: Motion.snappy
                }
            }
            Behavior on color {
                ColorAnimation {
                    duration: Motion.snappy.duration
                }
            }
        }
    }
}
