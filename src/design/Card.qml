import QtQuick
import QtQuick.Controls
import Pennyloft.Design

// The shared card: padded content on a rounded translucent surface, tinted when a tint is given.
Control {
    id: card

    property color glassTint: "transparent"
    property real tintOpacity: 0.12
    property real cornerRadius: 24

    padding: 16
    background: Rectangle {
        radius: card.cornerRadius
        color: Theme.cardFill

        Rectangle {
            anchors.fill: parent
            radius: card.cornerRadius
            color: card.glassTint
            opacity: card.tintOpacity
        }
    }
}
