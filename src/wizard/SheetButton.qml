import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import Pennyloft.Design

// A button of the sheet's bar: a capsule at the large control size with its symbol before the title, or
// after it (`trailing`). While `busy` a spinner stands before the title, drawn at full strength even though
// the button is disabled meanwhile, so that the wait is plain to see.
Button {
    id: button

    property string symbol: ""
    property bool trailing: false
    property bool busy: false
    readonly property color ink: highlighted ? Theme.accentText : Theme.label
    readonly property real strength: enabled || busy ? 1 : 0.45

    implicitHeight: 32
    leftPadding: 16
    rightPadding: 16
    Accessible.name: text

    background: Rectangle {
        radius: height / 2
        color: button.highlighted ? Theme.accent : Theme.quaternaryFill
        opacity: button.strength
        border.width: button.visualFocus ? 2 : button.highlighted ? 0 : 1
        border.color: button.visualFocus ? Theme.accentSymbol : Theme.separator

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Qt.rgba(0, 0, 0, 0.12)
            visible: button.down
        }
    }
    contentItem: RowLayout {
        spacing: 6

        // Three quarters of a ring in the title's colour, turning once a second.
        Shape {
            objectName: "busySpinner"
            visible: button.busy
            Layout.preferredWidth: 14
            Layout.preferredHeight: 14

            ShapePath {
                strokeColor: button.ink
                strokeWidth: 2
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap

                PathAngleArc {
                    centerX: 7
                    centerY: 7
                    radiusX: 6
                    radiusY: 6
                    startAngle: -90
                    sweepAngle: 270
                }
            }

            rotation: 360 * turn.progress

            LoopClock {
                id: turn
                running: button.busy
                duration: 1000
            }
        }
        SymbolIcon {
            visible: !button.trailing && !button.busy && button.symbol.length > 0
            name: button.symbol
            color: button.ink
            opacity: button.strength
            Layout.preferredWidth: 14
            Layout.preferredHeight: 14
        }
        Text {
            text: button.text
            textFormat: Text.PlainText
            font: Typography.body
            color: button.ink
            opacity: button.strength
        }
        SymbolIcon {
            visible: button.trailing && button.symbol.length > 0
            name: button.symbol
            color: button.ink
            opacity: button.strength
            Layout.preferredWidth: 14
            Layout.preferredHeight: 14
        }
    }
}
