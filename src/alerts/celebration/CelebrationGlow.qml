import QtQuick

// The edge glow and the shock ring in one full-screen shader: Gaussian bands drawn per pixel.
ShaderEffect {
    id: glow

    required property var card
    required property var frame

    readonly property size canvasSize: Qt.size(glow.width, glow.height)
    readonly property real turn: glow.frame.glowRotation
    readonly property real pulse: glow.frame.glowPulse
    readonly property real glowOpacity: glow.frame.envelope
    readonly property real ringScale: glow.frame.ringScale
    readonly property real ringWidth: glow.frame.ringWidth
    readonly property real ringBlur: glow.frame.ringBlur
    readonly property real ringOpacity: glow.frame.ringOpacity
    readonly property color stop0: glow.card.accent
    readonly property color stop1: Qt.rgba(1, 0.84, 0.3, 1)
    readonly property color stop2: glow.card.glowLight
    readonly property color stop3: Qt.rgba(1, 0.18, 0.33, 1)
    readonly property color ringColor: glow.card.ringColor

    fragmentShader: "qrc:/qt/qml/Pennyloft/Alerts/celebration/shaders/celebrationglow.frag.qsb"
}
