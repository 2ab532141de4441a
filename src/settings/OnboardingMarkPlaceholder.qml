import QtQuick

// Stands in for the product mark until its artwork is drawn.
Rectangle {
    property real size: 28

    width: size
    height: size
    radius: size * 0.22
    color: "#14B4CC"
}
