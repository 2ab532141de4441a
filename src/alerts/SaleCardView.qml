import QtQuick
import Pennyloft.Design
import Pennyloft.Alerts

// The sale card; once revealed its digits roll up from zero on the reveal spring.
SaleCardCanvas {
    id: card

    rollProgress: card.revealed ? 1 : 0
    // The reveal keeps its spring whatever the desktop asks: the digits must still arrive.
    Behavior on rollProgress {
        enabled: card.revealed
        MotionAnimation {
            curve: Motion.islandReveal
        }
    }

    Accessible.role: Accessible.StaticText
    Accessible.name: card.card.accessibleName
}
