import QtQuick

// One part of the edge glow and the shock ring, the part of the screen this item covers.
ShaderEffect {
    id: glow

    required property var card
    required property var frame
    required property size canvasSize
    // Each strip draws the glow, the ring's square the ring, each with a shader of its own since llvmpipe
    // shades both sides of a branch: where they overlap neither is drawn twice.
    property bool drawsRing: false

    readonly property point origin: Qt.point(glow.x, glow.y)
    readonly property size itemSize: Qt.size(glow.width, glow.height)
    readonly property real turn: glow.frame.glowRotation
    readonly property real pulse: glow.frame.glowPulse
    readonly property real glowOpacity: glow.drawsRing ? 0 : glow.frame.envelope
    readonly property real ringScale: glow.frame.ringScale
    readonly property real ringWidth: glow.frame.ringWidth
    readonly property real ringBlur: glow.frame.ringBlur
    readonly property real ringOpacity: glow.drawsRing ? glow.frame.ringOpacity : 0
    readonly property color stop0: glow.card.accent
    readonly property color stop1: Qt.rgba(1, 0.84, 0.3, 1)
    readonly property color stop2: glow.card.glowLight
    readonly property color stop3: Qt.rgba(1, 0.18, 0.33, 1)
    readonly property color ringColor: glow.card.ringColor

    visible: (glow.drawsRing ? glow.ringOpacity : glow.glowOpacity) > 0 && glow.width > 0 && glow.height > 0
    fragmentShader: glow.drawsRing ? "qrc:/qt/qml/Pennyloft/Alerts/celebration/shaders/celebrationring.frag.qsb"
                                   : "qrc:/qt/qml/Pennyloft/Alerts/celebration/shaders/celebrationglow.frag.qsb"
}
