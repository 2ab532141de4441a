import QtQuick
import QtQuick.Controls
import Pennyloft.Design

// Onboarding's three kinds of button: the prominent accent capsule of a page's main action, a translucent
// capsule, and a plain text link.
Button {
    id: button

    // "prominent", "glass" or "link".
    property string kind: "prominent"
    property string symbol
    // The prominent buttons are the large ones.
    readonly property bool large: kind === "prominent"
    readonly property color ink: kind === "prominent" ? Theme.accentText
        : kind === "link" ? Theme.accentSymbol : Theme.label

    implicitHeight: kind === "link" ? 24 : large ? 46 : 32
    leftPadding: kind === "link" ? 4 : large ? 26 : 14
    rightPadding: leftPadding
    focusPolicy: Qt.TabFocus
    Accessible.name: text
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    background: Rectangle {
        radius: height / 2
        color: button.kind === "prominent"
            ? (button.down ? Qt.darker(Theme.accent, 1.12) : Theme.accent)
            : button.kind === "glass" ? Qt.rgba(Theme.label.r, Theme.label.g, Theme.label.b, button.down ? 0.16 : 0.08)
            : "transparent"
        border.width: button.kind === "glass" ? 1 : 0
        border.color: Theme.separator
    }
    contentItem: Row {
        spacing: 6

        SymbolIcon {
            name: button.symbol
            visible: known && button.symbol.length > 0
            width: button.large ? 18 : 14
            height: width
            anchors.verticalCenter: parent.verticalCenter
            color: button.ink
        }
        Label {
            text: button.text
            textFormat: Text.PlainText
            font: button.large ? Typography.title3 : Typography.body
            color: button.ink
            opacity: button.kind === "link" && button.down ? 0.7 : 1
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
