import QtQuick
import QtQuick.Templates as T
import Pennyloft.Design

// A check box's box: the accent with a check mark while on, an outline that stands out from its surface
// while off.
Rectangle {
    required property T.AbstractButton control

    x: control.mirrored ? control.width - width - control.rightPadding : control.leftPadding
    y: control.topPadding + (control.availableHeight - height) / 2
    implicitWidth: 18
    implicitHeight: 18
    radius: 4
    color: control.checked ? Theme.accent : Theme.cardFill
    border.color: control.checked ? Theme.accent : Theme.secondaryLabel
    border.width: 1

    SymbolIcon {
        anchors.centerIn: parent
        visible: parent.control.checked
        width: 12
        height: 12
        name: "checkmark"
        color: Theme.accentText
    }
}
