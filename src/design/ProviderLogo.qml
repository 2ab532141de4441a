import QtQuick
import Pennyloft.Design

// A payment provider's tile with our own mark, named for assistive technology.
ProviderLogoPainter {
    property real size: 28

    width: size
    height: size
    outlineColor: Qt.rgba(Theme.label.r, Theme.label.g, Theme.label.b, 0.08)
    Accessible.role: Accessible.Graphic
    Accessible.name: displayName
}
