import QtQuick
import Pennyloft.Design
import Pennyloft.Alerts

// The open island's content: the sale card and, on a milestone card, the Share button below it.
Item {
    id: stack

    required property IslandController controller
    property color foreground: "white"

    SaleCardView {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: share.visible ? share.top : parent.bottom
        anchors.bottomMargin: share.visible ? 6 : 0
        card: stack.controller.card
        revealed: stack.controller.revealed
        privacy: Privacy.enabled
        foreground: stack.foreground
    }

    IslandShareButton {
        id: share

        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: stack.controller.card.milestoneCard
        accent: stack.controller.card.accent
        onClicked: stack.controller.share()
    }
}
