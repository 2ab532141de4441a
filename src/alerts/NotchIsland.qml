import QtQuick
import Pennyloft.Design
import Pennyloft.Alerts

// The black shape that grows out of the notch and opens into the card.
IslandFrameItem {
    id: island

    required property bool composited
    readonly property size notch: island.controller.geometry.notchSize
    readonly property var card: island.controller.card

    opacity: island.controller.hidden ? 0 : 1

    // Shadows of the body: the shoulders lie flat on the top panel.
    SoftShadow {
        x: island.radius - 2 * blur
        y: -2 * blur
        width: island.width - 2 * island.radius + 4 * blur
        height: island.height + 4 * blur
        visible: island.composited
        cornerRadius: island.radius
        largestCornerRadius: island.controller.largestIslandRadius
        blur: 14
        offsetY: 6
        color: "black"
        opacity: 0.5 * island.openness
    }

    SoftShadow {
        x: island.radius - 2 * blur
        y: -2 * blur
        width: island.width - 2 * island.radius + 4 * blur
        height: island.height + 4 * blur
        visible: island.composited && !island.card.reversal
        cornerRadius: island.radius
        largestCornerRadius: island.controller.largestIslandRadius
        blur: 24
        offsetY: 8
        color: island.card.accent
        opacity: 0.35 * island.openness
    }

    NotchIslandSurface {
        anchors.fill: parent
        radius: island.radius
        notchHeight: island.notch.height
        accent: island.card.accent
        glow: island.card.reversal ? 0 : island.openness
        highContrast: Theme.highContrast
    }

    IslandCardStack {
        id: content

        controller: island.controller
        foreground: "white"
        x: 22 + 28
        y: island.notch.height + 6
        width: island.card.width - 44
        height: island.card.extraHeight - 20
        transformOrigin: Item.Top
        visible: opacity > 0
        opacity: island.card.hasItem && island.expanded ? 1 : 0
        scale: opacity > 0.999 || Motion.reduceMotion ? 1 : 0.92 + 0.08 * opacity

        Behavior on opacity {
            NumberAnimation {
                duration: Motion.reducedCurve.duration
                easing.type: Easing.OutCubic
            }
        }
    }
}
