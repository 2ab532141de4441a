import QtQuick
import Pennyloft.Design

// A capsule run of pieces 2 apart, each as wide as its part of the whole (at least 2), with an optional
// remainder piece at the end.
Item {
    id: bar

    // [{total, opacity}]
    property var pieces: []
    property real denominator: 1
    property real remainder: 0
    property color tint: Theme.accentSymbol
    // The shared width rule, from the statistics model.
    property var widthOf: (part, width, denominator) => 0
    readonly property bool hasRemainder: remainder >= 1

    implicitHeight: 8

    Row {
        spacing: 2

        Repeater {
            model: bar.pieces

            BarPiece {
                required property var modelData
                required property int index
                objectName: "shareBarPiece"
                width: bar.widthOf(modelData.total, bar.width, bar.denominator)
                height: bar.height
                color: bar.tint
                opacity: modelData.opacity
                leading: index === 0
                trailing: index === bar.pieces.length - 1 && !bar.hasRemainder
            }
        }
        BarPiece {
            objectName: "shareBarRemainder"
            visible: bar.hasRemainder
            width: bar.widthOf(bar.remainder, bar.width, bar.denominator)
            height: bar.height
            color: Theme.secondaryFill
            leading: bar.pieces.length === 0
            trailing: true
        }
    }
}
