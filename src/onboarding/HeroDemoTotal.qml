import QtQuick
import Pennyloft.Design
import Pennyloft.Onboarding

// The tray total of the miniature: the new total rolls up into place once the sale has landed.
Item {
    id: total

    required property HeroDemoFrame frame
    property real progress: total.frame.landed ? 1 : 0

    implicitWidth: Math.max(before.implicitWidth, after.implicitWidth)
    clip: true

    // Stepped on a software rasteriser, the total flips at once: a roll would draw frames of its own.
    Behavior on progress {
        enabled: !total.frame.still && !total.frame.stepped

        MotionAnimation {
            curve: total.frame.totalCurve
        }
    }

    component TotalText: Text {
        anchors.right: parent.right
        color: "white"
        font.family: Typography.family
        font.pixelSize: 12
        font.weight: Font.Medium
        verticalAlignment: Text.AlignVCenter
        height: parent.height
    }

    TotalText {
        id: before

        text: total.frame.totalBefore
        y: -total.progress * total.height
        opacity: 1 - total.progress
    }

    TotalText {
        id: after

        text: total.frame.totalAfter
        y: (1 - total.progress) * total.height
        opacity: total.progress
    }
}
