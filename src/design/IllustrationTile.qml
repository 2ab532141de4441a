import QtQuick
import QtQuick.Shapes
import Pennyloft.Design

// A rounded rectangle of the empty-state illustrations, filled flat or with a colour's soft gradient.
Shape {
    id: tile

    property real radius: 4
    property color color: "gray"
    property bool soft: false

    layer.enabled: true
    layer.samples: 4

    ShapePath {
        strokeWidth: -1
        fillColor: tile.color
        fillGradient: tile.soft ? softFill : null

        startX: tile.radius
        startY: 0
        PathLine { x: tile.width - tile.radius; y: 0 }
        PathArc { x: tile.width; y: tile.radius; radiusX: tile.radius; radiusY: tile.radius }
        PathLine { x: tile.width; y: tile.height - tile.radius }
        PathArc { x: tile.width - tile.radius; y: tile.height; radiusX: tile.radius; radiusY: tile.radius }
        PathLine { x: tile.radius; y: tile.height }
        PathArc { x: 0; y: tile.height - tile.radius; radiusX: tile.radius; radiusY: tile.radius }
        PathLine { x: 0; y: tile.radius }
        PathArc { x: tile.radius; y: 0; radiusX: tile.radius; radiusY: tile.radius }
    }

    LinearGradient {
        id: softFill
        x1: 0
        y1: 0
        x2: 0
        y2: tile.height
        GradientStop { position: 0; color: Qt.lighter(tile.color, 1.18) }
        GradientStop { position: 1; color: tile.color }
    }
}
