import QtQuick
import Pennyloft.Design
import Pennyloft.Alerts

// The glass card that slides down below the top panel on a screen without a notch. Nothing can blur what
// lies under an X11 window, so the glass is a tinted translucent fill with a hairline; opaque when no
// compositor blends it.
IslandFrameItem {
    id: island

    required property bool composited
    readonly property var card: island.controller.card
    readonly property color glassBase: island.card.reversal ? Qt.rgba(0, 0, 0, 0.72)
                                                            : Qt.tint(Theme.background, Qt.rgba(island.card.accent.r,
                                                                island.card.accent.g, island.card.accent.b, 0.18))

    opacity: island.openness

    Rectangle {
        anchors.fill: parent
        radius: island.radius
        visible: island.card.hasItem
        color: island.composited ? Qt.rgba(island.glassBase.r, island.glassBase.g, island.glassBase.b,
                                           island.card.reversal ? 0.72 : 0.86)
                                 : island.card.reversal ? "#1C1C1E" : Qt.rgba(island.glassBase.r,
                                           island.glassBase.g, island.glassBase.b, 1)
        border.width: 1
        border.color: island.card.reversal || Theme.dark ? Qt.rgba(1, 1, 1, 0.14) : Qt.rgba(0, 0, 0, 0.1)

        IslandCardStack {
            controller: island.controller
            foreground: island.card.reversal ? "white" : Theme.label
            anchors.fill: parent
            anchors.leftMargin: 22
            anchors.rightMargin: 22
            anchors.topMargin: 14
            anchors.bottomMargin: 14
        }
    }
}
