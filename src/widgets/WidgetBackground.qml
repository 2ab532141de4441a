import QtQuick
import QtQuick.Shapes
import Pennyloft.Design

// The chosen app's colour washed over the widget, from the top-left corner to the bottom-right one;
// nothing for all apps.
Shape {
    id: background

    required property string accentHex
    property real radius: 0
    readonly property color accent: Colors.color(accentHex)

    visible: accentHex.length > 0

    ShapePath {
        strokeColor: "transparent"
        fillGradient: LinearGradient {
            x1: 0; y1: 0
            x2: background.width; y2: background.height
            GradientStop { position: 0; color: Qt.rgba(background.accent.r, background.accent.g, background.accent.b, 0.22) }
            GradientStop { position: 1; color: Qt.rgba(background.accent.r, background.accent.g, background.accent.b, 0.04) }
        }
        startX: background.radius; startY: 0
        PathLine { x: background.width - background.radius; y: 0 }
        PathArc { x: background.width; y: background.radius; radiusX: background.radius; radiusY: background.radius }
        PathLine { x: background.width; y: background.height - background.radius }
        PathArc { x: background.width - background.radius; y: background.height; radiusX: background.radius; radiusY: background.radius }
        PathLine { x: background.radius; y: background.height }
        PathArc { x: 0; y: background.height - background.radius; radiusX: background.radius; radiusY: background.radius }
        PathLine { x: 0; y: background.radius }
        PathArc { x: background.radius; y: 0; radiusX: background.radius; radiusY: background.radius }
    }
}
