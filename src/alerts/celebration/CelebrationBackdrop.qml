import QtQuick

// What lies behind the confetti and the card: the scrim and vignette over the whole screen, the edge glow in
// four strips as deep as it reaches and the shock ring in the square around it. Only those parts run the
// glow's shader, so a frame shades the screen once and its edges and ring twice.
Item {
    id: backdrop

    required property var card
    required property var frame

    readonly property size canvasSize: Qt.size(backdrop.width, backdrop.height)
    // The bands' reach from the edge at this pulse, and the ring's from the centre, with a pixel to spare.
    readonly property real glowReach: Math.min(Math.ceil(46 * backdrop.frame.glowPulse + 92) + 1,
                                               backdrop.height / 2)
    readonly property real ringReach: Math.ceil(80 * backdrop.frame.ringScale + 1.5 * backdrop.frame.ringWidth
                                                + 2 * backdrop.frame.ringBlur) + 1

    ShaderEffect {
        readonly property size canvasSize: backdrop.canvasSize
        readonly property real scrimOpacity: 0.22 * backdrop.frame.envelope
        readonly property real vignetteOpacity: 0.28 * backdrop.frame.envelope
        readonly property color vignetteColor: backdrop.card.accent

        anchors.fill: parent
        fragmentShader: "qrc:/qt/qml/Pennyloft/Alerts/celebration/shaders/celebrationbackdrop.frag.qsb"
    }

    CelebrationGlow {
        width: backdrop.width
        height: backdrop.glowReach
        card: backdrop.card
        frame: backdrop.frame
        canvasSize: backdrop.canvasSize
    }
    CelebrationGlow {
        y: backdrop.height - backdrop.glowReach
        width: backdrop.width
        height: backdrop.glowReach
        card: backdrop.card
        frame: backdrop.frame
        canvasSize: backdrop.canvasSize
    }
    CelebrationGlow {
        y: backdrop.glowReach
        width: backdrop.glowReach
        height: backdrop.height - 2 * backdrop.glowReach
        card: backdrop.card
        frame: backdrop.frame
        canvasSize: backdrop.canvasSize
    }
    CelebrationGlow {
        x: backdrop.width - backdrop.glowReach
        y: backdrop.glowReach
        width: backdrop.glowReach
        height: backdrop.height - 2 * backdrop.glowReach
        card: backdrop.card
        frame: backdrop.frame
        canvasSize: backdrop.canvasSize
    }

    CelebrationGlow {
        x: backdrop.width / 2 - backdrop.ringReach
        y: backdrop.height / 2 - backdrop.ringReach
        width: 2 * backdrop.ringReach
        height: 2 * backdrop.ringReach
        card: backdrop.card
        frame: backdrop.frame
        canvasSize: backdrop.canvasSize
        drawsRing: true
    }
}
