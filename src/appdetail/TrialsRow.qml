import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Pennyloft.Design

// Trial conversion: a ring filled to the rate (empty with a dash when no trial started) and its sentence.
RowLayout {
    id: row

    // 0…1, or null without a trial start.
    property var rate: null
    property string caption: ""
    property color tint: Theme.accentSymbol

    objectName: "trialsRow"
    spacing: 12
    Accessible.role: Accessible.StaticText
    Accessible.name: "Trial conversion " + caption

    Item {
        width: 44
        height: 44

        Shape {
            anchors.fill: parent

            ShapePath {
                strokeColor: Qt.rgba(row.tint.r, row.tint.g, row.tint.b, 0.18)
                strokeWidth: 5
                fillColor: "transparent"
                PathAngleArc {
                    centerX: 22
                    centerY: 22
                    radiusX: 19.5
                    radiusY: 19.5
                    startAngle: 0
                    sweepAngle: 360
                }
            }
            ShapePath {
                strokeColor: row.tint
                strokeWidth: 5
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    centerX: 22
                    centerY: 22
                    radiusX: 19.5
                    radiusY: 19.5
                    startAngle: -90
                    sweepAngle: 360 * (row.rate === null ? 0 : row.rate)
                }
            }
        }
        Text {
            objectName: "trialRate"
            anchors.centerIn: parent
            text: row.rate === null ? "—" : Formats.share(row.rate)
            textFormat: Text.PlainText
            font: Typography.caption
            color: Theme.label
        }
    }

    ColumnLayout {
        spacing: 2

        Text {
            text: "Trial conversion"
            textFormat: Text.PlainText
            font: Typography.callout
            color: Theme.label
        }
        Text {
            objectName: "trialsCaption"
            text: row.caption
            textFormat: Text.PlainText
            font: Typography.caption
            color: Theme.secondaryLabel
        }
    }

    Item {
        Layout.fillWidth: true
    }
}
