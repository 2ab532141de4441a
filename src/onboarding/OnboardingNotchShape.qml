import QtQuick

// A black tab hanging from the top edge: square above, rounded below.
Item {
    id: shape

    property real radius: 3

    Rectangle {
        anchors.fill: parent
        radius: shape.radius
        color: "black"
    }
    Rectangle {
        width: parent.width
        height: Math.min(parent.height, shape.radius)
        color: "black"
    }
}
