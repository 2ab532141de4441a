import QtQuick
import Pennyloft.Design
import Pennyloft.Alerts

// The sale card; once revealed its digits roll up from zero on the reveal spring.
SaleCardCanvas {
    id: card

    rollProgress: card.revealed ? 1 : 0
    // The reveal's critically damped spring, as an ease-out of its length (see IslandFrameItem).
    Behavior on rollProgress {
        enabled: card.revealed
        NumberAnimation {
            duration: Motion.islandReveal.duration
            easing.type: Easing.OutCubic
        }
    }

    Accessible.role: Accessible.StaticText
    Accessible.name: card.card.accessibleName
}
