import QtQuick
import Pennyloft.Alerts

// What lies behind the confetti and the card: the scrim and vignette over the whole screen and the edge glow
// along its edges, as meshes coloured at their corners, and the shock ring in the square around it. Only
// the ring runs a shader of its own, for its first 0.9 s.
Item {
    id: backdrop

    required property var card
    required property var frame

    readonly property size canvasSize: Qt.size(backdrop.width, backdrop.height)
    // The ring's reach from the centre, with a pixel to spare.
    readonly property real ringReach: Math.ceil(80 * backdrop.frame.ringScale + 1.5 * backdrop.frame.ringWidth
                                                + 2 * backdrop.frame.ringBlur) + 1

    VignetteItem {
        anchors.fill: parent
        opacity: backdrop.frame.envelope
        tint: backdrop.card.accent
    }

    EdgeGlowItem {
        anchors.fill: parent
        opacity: backdrop.frame.envelope
        turn: backdrop.frame.glowRotation
        pulse: backdrop.frame.glowPulse
        stops: [backdrop.card.accent, Qt.rgba(1, 0.84, 0.3, 1), backdrop.card.glowLight, Qt.rgba(1, 0.18, 0.33, 1)]
    }

    ShaderEffect {
        id: ring

        readonly property size canvasSize: backdrop.canvasSize
        readonly property point origin: Qt.point(ring.x, ring.y)
        readonly property size itemSize: Qt.size(ring.width, ring.height)
        readonly property real ringScale: backdrop.frame.ringScale
        readonly property real ringWidth: backdrop.frame.ringWidth
        readonly property real ringBlur: backdrop.frame.ringBlur
        readonly property real ringOpacity: backdrop.frame.ringOpacity
        readonly property color ringColor: backdrop.card.ringColor

        x: backdrop.width / 2 - backdrop.ringReach
        y: backdrop.height / 2 - backdrop.ringReach
        width: 2 * backdrop.ringReach
        height: 2 * backdrop.ringReach
        visible: ring.ringOpacity > 0
        fragmentShader: "qrc:/qt/qml/Pennyloft/Alerts/celebration/shaders/celebrationring.frag.qsb"
    }
}
