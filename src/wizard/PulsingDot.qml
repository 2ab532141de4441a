import QtQuick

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
        anchors.centerIn: parent
        width: 22
        height: 22
        radius: 11
        color: Qt.rgba(dot.color.r, dot.color.g, dot.color.b, 0.3)
        scale: 0.6
    }
    Rectangle {
        anchors.centerIn: parent
        width: 10
        height: 10
        radius: 5
        color: dot.color
    }

    ParallelAnimation {
        running: dot.animated
        loops: Animation.Infinite
        // A stopped pulse leaves the halo small and fully visible.
        onStopped: {
            halo.scale = 0.6;
            halo.opacity = 1;
        }

        NumberAnimation {
            target: halo
            property: "scale"
            from: 0.6
            to: 1.2
            duration: 1200
            easing.type: Easing.OutQuad
        }
        NumberAnimation {
            target: halo
            property: "opacity"
            from: 1
            to: 0
            duration: 1200
            easing.type: Easing.OutQuad
        }
    }
}
