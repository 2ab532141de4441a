import QtQuick
import Pennyloft.Alerts

// The milestone celebration over the whole screen: scrim, vignette, edge glow and ring, confetti and the
// card, each a function of the time since the show. Without a compositor only the card is drawn, on an
// opaque fill, and the panel is cut to it.
Item {
    id: view

    required property CelebrationController controller
    // Set by the panel at each show.
    property bool composited: true
    property var frame: view.controller.frameAt(0)

    readonly property var card: view.controller.card
    readonly property bool motion: !view.controller.reducedMotion
    // What the panel keeps of the window when nothing can blend it.
    readonly property rect outline: view.controller.active ? hero.outline : Qt.rect(0, 0, 0, 0)
    readonly property real outlineRadius: hero.cornerRadius * view.frame.heroScale
    readonly property bool notchOutline: false

    width: view.controller.screenSize.width
    height: view.controller.screenSize.height
    clip: true
    visible: view.controller.active
    Accessible.role: Accessible.StaticText
    Accessible.name: view.card.accessibleName

    function refresh() {
        view.frame = view.controller.frameAt(view.controller.elapsed());
    }

    Connections {
        target: view.controller
        function onCurrentChanged() {
            view.refresh();
        }
    }

    FrameAnimation {
        running: view.controller.active
        onTriggered: view.refresh()
    }

    Item {
        anchors.fill: parent
        visible: view.composited

        CelebrationBackdrop {
            anchors.fill: parent
            card: view.card
            frame: view.frame
        }

        ScreenConfettiItem {
            anchors.fill: parent
            visible: view.motion
            seed: view.card.seed
            colors: view.card.confettiColors
            time: view.frame.time
            opacity: view.frame.confettiOpacity
        }
    }

    MilestoneHero {
        id: hero

        x: (view.width - hero.width) / 2
        y: (view.height - hero.height) / 2 + view.frame.heroY
        card: view.card
        frame: view.frame
        opaqueFill: !view.composited
    }
}
