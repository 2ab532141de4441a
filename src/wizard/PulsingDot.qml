import QtQuick
import Pennyloft.Design

// A dot whose halo grows and fades over and over while `animated`; still otherwise. Decorative: the texts
// beside it say what it means.
Item {
    id: dot

    property color color: "orange"
    property bool animated: true

    implicitWidth: 24
    implicitHeight: 24
    Accessible.ignored: true

    Rectangle {
        id: halo
        objectName: "halo"

        // Eased out: fast at first, slowing as it fades. A stopped pulse leaves the halo small and fully
        // visible.
        readonly property real eased: dot.animated ? 1 - (1 - pulse.progress) * (1 - pulse.progress) : 0

        anchors.centerIn: parent
        width: 22
        height: 22
        radius: 11
        color: Qt.rgba(dot.color.r, dot.color.g, dot.color.b, 0.3)
        scale: 0.6 + 0.6 * eased
        opacity: 1 - eased
    }
    Rectangle {
        anchors.centerIn: parent
        width: 10
        height: 10
        radius: 5
        color: dot.color
    }

    LoopClock {
        id: pulse
        running: dot.animated
        duration: 1200
    }
}
