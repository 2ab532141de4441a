import QtQuick
import Pennyloft.Design
import Pennyloft.Alerts

// The island panel's content: the notch island or the floating card, hanging from the top edge, with the
// confetti over both. It reports the island's outline so that an uncomposited panel can cut itself to it.
Item {
    id: root

    required property IslandController controller
    // Without a compositor the panel is cut to the outline: no shadows, no confetti, opaque fills.
    property bool composited: true

    readonly property rect outline: island.item ? Qt.rect(island.item.x, island.item.y, island.item.width,
                                                          island.item.height) : Qt.rect(0, 0, 0, 0)
    readonly property real outlineRadius: island.item ? island.item.radius : 0
    readonly property bool notchOutline: root.controller.hasGeometry && root.controller.geometry.hasNotch

    width: 720
    height: 360

    // Unsized, so that the island keeps the frame it sets itself.
    Loader {
        id: island

        active: root.controller.hasGeometry
        sourceComponent: root.notchOutline ? notch : floating
    }

    Component {
        id: notch

        NotchIsland {
            controller: root.controller
            composited: root.composited
        }
    }

    Component {
        id: floating

        FloatingIsland {
            controller: root.controller
            composited: root.composited
        }
    }

    Loader {
        anchors.fill: parent
        active: root.composited

        sourceComponent: ConfettiView {
            enabled: false
            trigger: root.controller.confettiTick
            colors: root.controller.card.confettiPalette
            duration: 1.5
            count: root.controller.card.confettiCount
            origin: root.controller.confettiOrigin
            angleFrom: -0.15 * Math.PI
            angleTo: 1.15 * Math.PI
            speedFrom: 220
            speedTo: 520
            gravity: 260
        }
    }
}
