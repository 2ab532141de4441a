import QtQuick

// One piece of a capsule bar: rounded at the ends of the run, square between pieces.
Item {
    id: piece

    property bool leading: false
    property bool trailing: false
    property color color: "transparent"

    clip: true

    Rectangle {
        readonly property real overhang: piece.height / 2
        x: piece.leading ? 0 : -overhang
        width: piece.width + (piece.leading ? 0 : overhang) + (piece.trailing ? 0 : overhang)
        height: piece.height
        radius: piece.height / 2
        color: piece.color
    }
}
