import QtQuick
import Pennyloft.Design
import Pennyloft.Alerts
import Pennyloft.Onboarding

// One picture of the sale demo: a miniature desktop with its top bar, and the island growing from the
// top centre with the demo sale's card.
Item {
    id: scene

    required property HeroDemoFrame frame
    readonly property real cornerRadius: 22

    width: 580
    height: 280

    SoftShadow {
        x: -2 * blur
        y: -2 * blur
        width: scene.width + 4 * blur
        height: scene.height + 4 * blur
        cornerRadius: scene.cornerRadius
        blur: 24
        offsetY: 12
        color: "black"
        opacity: 0.18
    }

    LagoonWallpaper {
        anchors.fill: parent
        cornerRadius: scene.cornerRadius
    }

    // The top bar: only its upper corners follow the miniature's rounding.
    Item {
        id: bar

        anchors.left: parent.left
        anchors.right: parent.right
        height: 28
        clip: true

        Rectangle {
            width: parent.width
            height: parent.height + scene.cornerRadius
            radius: scene.cornerRadius
            color: Qt.rgba(0, 0, 0, 0.16)
        }

        Row {
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 14

            Text {
                text: qsTr("Files")
                color: "white"
                font.family: Typography.family
                font.pixelSize: 12
                font.weight: Font.Bold
            }

            Text {
                text: qsTr("Edit")
                color: "white"
                font.family: Typography.family
                font.pixelSize: 12
                font.weight: Font.Medium
            }
        }

        HeroDemoTotal {
            objectName: "total"
            anchors.right: parent.right
            anchors.rightMargin: 14
            height: parent.height
            frame: scene.frame
        }
    }

    Item {
        id: island

        readonly property real radius: scene.frame.islandRadius

        anchors.horizontalCenter: parent.horizontalCenter
        width: scene.frame.islandWidth
        height: scene.frame.islandHeight

        SoftShadow {
            x: island.radius - 2 * blur
            y: -2 * blur
            width: island.width - 2 * island.radius + 4 * blur
            height: island.height + 4 * blur
            cornerRadius: island.radius
            largestCornerRadius: scene.frame.largestIslandRadius
            blur: 14
            offsetY: 6
            color: "black"
            opacity: 0.5 * scene.frame.closure
        }

        SoftShadow {
            x: island.radius - 2 * blur
            y: -2 * blur
            width: island.width - 2 * island.radius + 4 * blur
            height: island.height + 4 * blur
            cornerRadius: island.radius
            largestCornerRadius: scene.frame.largestIslandRadius
            blur: 24
            offsetY: 8
            color: scene.frame.accent
            opacity: 0.35 * scene.frame.closure
        }

        NotchIslandSurface {
            anchors.fill: parent
            radius: island.radius
            notchHeight: 28
            accent: scene.frame.accent
            glow: scene.frame.glow
            highContrast: Theme.highContrast
        }

        // The body is narrower than the outline by the shoulders; the card never reaches them.
        Item {
            x: island.radius
            width: island.width - 2 * island.radius
            height: island.height
            clip: true

            SaleCardView {
                id: saleCard

                anchors.horizontalCenter: parent.horizontalCenter
                y: 34
                width: 286
                height: 68
                card: scene.frame.card
                revealed: true
                privacy: false
                foreground: "white"
                opacity: scene.frame.content
                scale: 0.92 + 0.08 * scene.frame.content
                transformOrigin: Item.Top
                visible: saleCard.opacity > 0
                Accessible.ignored: true
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: scene.cornerRadius
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(Theme.label.r, Theme.label.g, Theme.label.b, 0.12)
    }
}
