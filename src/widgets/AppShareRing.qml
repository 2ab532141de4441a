pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Shapes
import Pennyloft.Design

// Each app's share of today as arcs round a faint ring, clockwise from the top.
Item {
    id: ring

    required property var arcs
    required property real lineWidth
    readonly property real radius: (Math.min(width, height) - lineWidth) / 2

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: Theme.quaternaryFill
            strokeWidth: ring.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            PathAngleArc {
                centerX: ring.width / 2
                centerY: ring.height / 2
                radiusX: ring.radius
                radiusY: ring.radius
                startAngle: 0
                sweepAngle: 360
            }
        }
    }

    Repeater {
        model: ring.arcs
        delegate: Shape {
            id: arc
            required property var modelData
            anchors.fill: parent
            visible: modelData.end > modelData.start
            ShapePath {
                strokeColor: Colors.color(arc.modelData.colorHex)
                strokeWidth: ring.lineWidth
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    centerX: ring.width / 2
                    centerY: ring.height / 2
                    radiusX: ring.radius
                    radiusY: ring.radius
                    startAngle: -90 + arc.modelData.start * 360
                    sweepAngle: (arc.modelData.end - arc.modelData.start) * 360
                }
            }
        }
    }
}
