import QtQuick
import QtQuick3D

// A cool fill from behind on the left, without shadow.
DirectionalLight {
    brightness: 800 / 2600
    color: Qt.rgba(0.75, 0.95, 1.0, 1)
}
