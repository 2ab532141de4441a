import QtQuick
import Pennyloft.Design

// An app's icon, or a tile in its colour with its initial; "?" on grey when there is no app.
AppIconPainter {
    property real size: 32

    name: "?"
    colorHex: "#888888"
    platform: "other"
    width: size
    height: size
    outlineColor: Qt.rgba(Theme.label.r, Theme.label.g, Theme.label.b, 0.08)
    // Decorative: the row around it names the app.
    Accessible.ignored: true
}
